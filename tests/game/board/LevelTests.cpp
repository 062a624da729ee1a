// The first level as shipped: its scene file loads strictly, its birds wear their recipes'
// colours, and a scripted drag (the input path bots and end-to-end runs use) matches a bird.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/input/InputScript.h"
#include "game/board/GameController.h"
#include "game/board/ShaderController.h"
#include "game/targets/Bird.h"
#include "game/targets/CustomColorPicker.h"
#include "tests/game/GameFixture.h"
#include "tests/support/ContentRoot.h"

using namespace Tintwell::Core;

namespace {

class FirstLevel : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Statics::ResetAll();
        gametest::RegisterAllTypes();
        const std::string content = std::string(TW_SOURCE_DIR) + "/content";
        std::string error;
        ASSERT_TRUE(testsupport::OpenContent(content, &error)) << error;
        engine::Screen::SetSize(540, 960);
        for (int i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i)
            if (engine::SceneManager::GetScenePathByBuildIndex(i).find("Level01") !=
                std::string::npos)
                level = i;
        ASSERT_GE(level, 1) << "the first level follows the boot scene in build.json";
        ASSERT_TRUE(engine::SceneManager::LoadScene(level));
    }
    void TearDown() override { engine::Statics::ResetAll(); }

    static void Frame() { engine::Engine::RunFrame(1.0f / 60.0f); }
    static Bird* BirdNamed(const std::string& name) {
        for (Bird* b : engine::FindAll<Bird>())
            if (b->gameObject()->name() == name) return b;
        return nullptr;
    }

    int level = -1;
};

TEST_F(FirstLevel, BirdsWearTheirRecipesMixedWithTheBoardsLiftFromTheStart) {
    ShaderController* board = engine::FindFirst<ShaderController>();
    ASSERT_NE(board, nullptr);
    const engine::Color lift = board->GetAdditiveBrightness();
    const auto pickers = engine::FindAll<CustomColorPicker>();
    ASSERT_GE(pickers.size(), 3u);
    for (CustomColorPicker* p : pickers) {
        const engine::Color worn = p->rend->material()->GetColor(CustomColorPicker::ColorID());
        const engine::Color mixed = CustomColorPicker::MixRecipe(p->Colors(), lift);
        EXPECT_NEAR(worn.r, mixed.r, 1e-6f) << p->gameObject()->name();
        EXPECT_NEAR(worn.g, mixed.g, 1e-6f) << p->gameObject()->name();
        EXPECT_NEAR(worn.b, mixed.b, 1e-6f) << p->gameObject()->name();
    }
    Frame();
    GameController* gc = engine::FindFirst<GameController>();
    EXPECT_EQ(gc->Draggables().size(), gc->Shapes().size());
    EXPECT_EQ(gc->BirdsInScene().size(), pickers.size());
    // At start no bird is met, or the level would solve itself on the first drop.
    for (Bird* b : gc->BirdsInScene())
        EXPECT_FALSE(b->GetColorMatchResult()) << b->gameObject()->name();
}

TEST_F(FirstLevel, AScriptedDragOntoABirdMatchesItAndDraggingAwayUndoesIt) {
    Frame();
    Bird* red = BirdNamed("Bird Red");
    ASSERT_NE(red, nullptr);
    // The red circle starts at (-0.75, 3); the red bird sits at (-1.4, 0.9).
    std::string error;
    ASSERT_TRUE(engine::InputScript::Parse(R"({"space": "board", "steps": [
        {"frame": 0, "drag": {"from": [-0.75, 3.0], "to": [-1.4, 0.9], "frames": 10}},
        {"frame": 20, "drag": {"from": [-1.4, 0.9], "to": [-1.4, 3.1], "frames": 10}}]})",
                                           "drag.json", &error))
        << error;
    while (engine::InputScript::frame() < 15) Frame();
    EXPECT_TRUE(red->GetColorMatchResult());
    EXPECT_TRUE(red->CurrentlyMatched());
    for (Bird* b : engine::FindAll<Bird>())
        if (b != red) {
            EXPECT_FALSE(b->CurrentlyMatched()) << b->gameObject()->name();
        }

    while (!engine::InputScript::finished()) Frame();
    Frame();
    EXPECT_FALSE(red->GetColorMatchResult());
    EXPECT_FALSE(red->CurrentlyMatched());
}

}  // namespace
