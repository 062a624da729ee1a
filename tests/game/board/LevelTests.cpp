// The first puzzle as shipped (whichever level sits there): its scene file loads strictly, its
// birds wear their recipes' colours, and a scripted drag (the input path bots and end-to-end runs
// use) matches a bird.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/InputScript.h"
#include "game/board/GameController.h"
#include "game/board/ShaderController.h"
#include "game/targets/Bird.h"
#include "game/targets/CustomColorPicker.h"
#include "tests/game/GameFixture.h"
#include "tests/support/ContentRoot.h"
#include "tests/support/ShippedGame.h"

using namespace Tintwell::Core;

namespace {

// Loads the first puzzle but runs no frame itself, so a test can look at the scene as loaded and
// then step it with Frame.
class FirstLevel : public testsupport::ShippedGameTest {
protected:
    void SetUp() override {
        ShippedGameTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the level lookup would carry on after it.
        if (HasFatalFailure()) return;
        const std::vector<int> playable = testsupport::PlayableBuildIndices();
        // Strictly greater, because FirstPuzzle is used as an index just below and operator[] does
        // not check its range.
        ASSERT_GT(playable.size(), static_cast<size_t>(testsupport::FirstPuzzle));
        level = playable[testsupport::FirstPuzzle];
        ASSERT_TRUE(engine::SceneManager::LoadScene(level));
    }

    static void Frame() { engine::Engine::RunFrame(1.0f / 60.0f); }
    // Builds one script step: a drag that starts at the given script frame, takes 10 frames, and
    // runs between two board points given as x and z.
    static std::string Drag(int frame, float x0, float z0, float x1, float z1) {
        return "{\"frame\": " + std::to_string(frame) + ", \"drag\": {\"from\": [" +
               std::to_string(x0) + ", " + std::to_string(z0) + "], \"to\": [" +
               std::to_string(x1) + ", " + std::to_string(z1) + "], \"frames\": 10}}";
    }

    int level = -1;
};

TEST_F(FirstLevel, BirdsWearTheirRecipesMixedWithTheBoardsLiftFromTheStart) {
    ShaderController* board = engine::FindFirst<ShaderController>();
    ASSERT_NE(board, nullptr);
    const engine::Color lift = board->GetAdditiveBrightness();
    const auto pickers = engine::FindAll<CustomColorPicker>();
    // Keeps the loop below from passing with nothing to compare.
    ASSERT_GE(pickers.size(), 2u);
    for (CustomColorPicker* p : pickers) {
        // Read before any Frame call, so the colours must already be in place once the scene is
        // loaded.
        const engine::Color worn = p->rend->material()->GetColor(CustomColorPicker::ColorID());
        const engine::Color mixed = CustomColorPicker::MixRecipe(p->Colors(), lift);
        EXPECT_NEAR(worn.r, mixed.r, 1e-6f) << p->gameObject()->name();
        EXPECT_NEAR(worn.g, mixed.g, 1e-6f) << p->gameObject()->name();
        EXPECT_NEAR(worn.b, mixed.b, 1e-6f) << p->gameObject()->name();
    }
    // The controller's lists of shapes and birds are read only after a first frame has run.
    Frame();
    GameController* gc = engine::FindFirst<GameController>();
    EXPECT_EQ(gc->Draggables().size(), gc->Shapes().size());
    EXPECT_EQ(gc->BirdsInScene().size(), pickers.size());
    // At start no bird is met, or the level would solve itself on the first drop.
    for (Bird* b : gc->BirdsInSceneAs<Bird>())
        EXPECT_FALSE(b->GetColorMatchResult()) << b->gameObject()->name();
}

TEST_F(FirstLevel, AScriptedDragOntoABirdMatchesItAndDraggingAwayUndoesIt) {
    Frame();
    // A bird of one colour and the first shape of that colour, wherever the level puts them.
    GameController* gc = engine::FindFirst<GameController>();
    Bird* target = nullptr;
    engine::Vector4 from;
    for (Bird* b : gc->BirdsInSceneAs<Bird>()) {
        const auto& recipe = b->GetComponent<CustomColorPicker>()->Colors();
        // The break below leaves only the inner loop, so testing target here is what keeps the
        // first bird found.
        if (target || recipe.size() != 1) continue;
        for (const VennShapeData& s : gc->Shapes())
            if (s.ColorData() == recipe[0]) {
                target = b;
                from = s.Position();
                break;
            }
    }
    ASSERT_NE(target, nullptr) << "the first puzzle has no bird of one colour with its shape";
    const engine::Vector3 at = target->transform()->position();
    // The first drag covers about frames 0 to 10 and the second starts at 20. The shape rests on
    // the bird in between, and the checks at frame 15 fall into that gap. The second drag then
    // takes it 2.5 units away along -z.
    const std::string script = "{\"space\": \"board\", \"steps\": [" +
                               Drag(0, from.x, from.z, at.x, at.z) + ", " +
                               Drag(20, at.x, at.z, at.x, at.z - 2.5f) + "]}";
    std::string error;
    ASSERT_TRUE(engine::InputScript::Parse(script, "drag.json", &error)) << error;
    while (engine::InputScript::frame() < 15) Frame();
    EXPECT_TRUE(target->GetColorMatchResult());
    EXPECT_TRUE(target->CurrentlyMatched());
    // The shape must meet its target alone; a neighbour matched by the same drop would show up
    // here.
    for (Bird* b : engine::FindAll<Bird>())
        if (b != target) {
            EXPECT_FALSE(b->CurrentlyMatched()) << b->gameObject()->name();
        }

    while (!engine::InputScript::finished()) Frame();
    // One more frame after the script's end, so the match state is read after the last input has
    // been played.
    Frame();
    EXPECT_FALSE(target->GetColorMatchResult());
    EXPECT_FALSE(target->CurrentlyMatched());
}

}  // namespace
