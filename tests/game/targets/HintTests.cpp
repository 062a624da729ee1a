// Bird hints on a real scene file through the engine's input stage and physics: a tap on a bird
// opens its recipe dots for a while, once per request, and tells the game a hint was shown.
#include <filesystem>
#include <string>

#include "engine/assets/SceneManager.h"
#include "engine/core/Layers.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "game/board/ColorData.h"
#include "game/settings/ColorAssist.h"
#include "game/targets/CustomColorPicker.h"
#include "game/targets/HintController.h"
#include "tests/game/LoopFixture.h"
#include "tests/support/ContentRoot.h"

using namespace engine;
using looptest::LoopTest;
using Tintwell::Core::HintController;
using Tintwell::Core::HintPresenter;
using Raw = engine::Input::RawKind;

namespace {

class Hints : public LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        RegisterRenderTypes();
        RegisterPhysicsTypes();
        Screen::SetSize(540, 960);
        std::string error;
        Write("layers.json", R"({"layers": ["Default", "", "", "", "", "UI", "", "Bird"]})");
        ASSERT_TRUE(Layers::Load((root / "layers.json").string(), &error)) << error;
        // Red has a mark image, yellow's symbol has none.
        Write("colors/Red.json", R"({"type": "ColorData", "color": "#D21840", "symbol": "Dot"})");
        Write("colors/Yellow.json",
              R"({"type": "ColorData", "color": "#FCD21C", "symbol": "Triangle"})");
        std::filesystem::create_directories(root / "marks");
        std::filesystem::copy_file(testsupport::ShippedContent() / "textures/assist/Dot.png",
                                   root / "marks/Dot.png");
        Write("ui/Dot.json", R"({"type": "Prefab", "objects": [{"id": 1, "name": "Dot",
            "transform": {"type": "RectTransform"}, "components": [{"type": "Image"}]},
            {"id": 2, "name": "Mark", "parent": 1, "active": false,
            "transform": {"type": "RectTransform"}, "components": [{"type": "Image"}]}]})");
        // A three-colour bird at the origin (red twice), its hint panel, and a second bird
        // beyond the ray's reach below the board.
        Write("build.json", R"({"scenes": ["scenes/Level.json"]})");
        Write("scenes/Level.json", R"({"objects": [
          {"id": 1, "name": "Main Camera", "tag": "MainCamera",
           "transform": {"position": [0, 10, 0], "rotation": [90, 0, 0]},
           "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 5}]},
          {"id": 2, "name": "Hints", "components": [{"type": "HintController",
             "birdRayDistance": 50, "birdLayer": ["Bird"]}]},
          {"id": 3, "name": "Bird", "layer": "Bird",
           "components": [{"type": "MeshRenderer"}, {"type": "SphereCollider", "radius": 0.5},
                          {"type": "CustomColorPicker", "rend": {"id": 3, "component": "MeshRenderer"},
                           "colors": ["colors/Red.json", "colors/Yellow.json", "colors/Red.json"]}]},
          {"id": 4, "name": "Hint", "parent": 3, "transform": {"type": "RectTransform"},
           "components": [{"type": "Canvas", "renderMode": "WorldSpace"},
                          {"type": "HintPresenter", "backgroundPanelRect": {"id": 5, "component": "RectTransform"},
                           "rectToManipulate": {"id": 4, "component": "RectTransform"},
                           "presenterCirclePrefab": "ui/Dot.json", "widthPerColor": 30, "height": 36,
                           "assistMarks": ["marks/Dot.png"], "assistRowHeight": 20}]},
          {"id": 5, "name": "Panel", "parent": 4, "transform": {"type": "RectTransform"}},
          {"id": 6, "name": "Far Bird", "layer": "Bird", "transform": {"position": [2, -60, 0]},
           "components": [{"type": "MeshRenderer"}, {"type": "SphereCollider", "radius": 0.5},
                          {"type": "CustomColorPicker", "rend": {"id": 6, "component": "MeshRenderer"},
                           "colors": ["colors/Red.json"]}]}
        ]})");
        ASSERT_TRUE(SceneManager::LoadBuildList(root.string(), &error)) << error;
        ASSERT_TRUE(SceneManager::LoadScene(0));
        Frame();
        presenter = FindFirst<HintPresenter>(true);
        ASSERT_NE(presenter, nullptr);
        presenter->gameObject()->SetActive(false);  // the level's start-up hiding
        HintController::onHintShowed.AddFunctor(this, [this] { ++shown; });
    }
    void Tap(float x, float z) {
        const Vector3 p = Camera::main()->WorldToScreenPoint({x, 0, z});
        Input::QueueTouch(Raw::Down, 0, {p.x, p.y});
        Frame(0.1f);
        Input::QueueTouch(Raw::Up, 0, {p.x, p.y});
        Frame(0.1f);
    }

    HintPresenter* presenter = nullptr;
    int shown = 0;
};

}  // namespace

TEST_F(Hints, ATapOnABirdShowsItsRecipeDotsForThePeakTimeOnce) {
    // Built once: a dot per entry, in recipe order and the entries' own colours.
    auto* bird = FindFirst<Tintwell::Core::CustomColorPicker>();
    Transform* panel = bird->transform()->GetChild(0)->GetChild(0);
    ASSERT_EQ(panel->childCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(panel->GetChild(i)->gameObject()->GetComponent<Image>()->color,
                  bird->Colors()[static_cast<size_t>(i)]->Color())
            << i;
    EXPECT_NE(panel->GetChild(0)->gameObject()->GetComponent<Image>()->color,
              panel->GetChild(1)->gameObject()->GetComponent<Image>()->color)
        << "red then yellow: the entries' own colours, not the mix";
    auto* rect = static_cast<RectTransform*>(presenter->transform());
    EXPECT_EQ(rect->sizeDelta(), Vector2(90, 36));

    Tap(0, 0);
    EXPECT_TRUE(presenter->gameObject()->activeSelf());
    EXPECT_EQ(shown, 1);
    Frames(8, 0.1f);  // 1 s in: a second tap neither restarts nor prolongs the hint
    Tap(0, 0);
    EXPECT_EQ(shown, 2) << "every tap on a bird is announced";
    Frames(8, 0.1f);  // 1.9 s since the first tap: still open
    EXPECT_TRUE(presenter->gameObject()->activeSelf());
    Frames(2, 0.1f);  // 2.1 s: closed, the second tap did not prolong it
    EXPECT_FALSE(presenter->gameObject()->activeSelf());
    EXPECT_FALSE(presenter->isOpen());

    // A later tap opens it again, for its whole peak time: the tap made while it was open left
    // no timer of its own behind to close it early.
    Tap(0, 0);  // 2.2 s, 1.1 times the peak time
    EXPECT_TRUE(presenter->isOpen());
    EXPECT_EQ(shown, 3);
    Frames(18, 0.1f);  // 1.9 s since it opened
    EXPECT_TRUE(presenter->gameObject()->activeSelf());
    Frames(2, 0.1f);
    EXPECT_FALSE(presenter->gameObject()->activeSelf());
}

// Colour assist, switched while the hint is open: each dot whose paint has a mark image wears it,
// and the panel grows a row for the marks; switched off, the panel is as it was.
TEST_F(Hints, WithColourAssistOnTheDotsWearTheirPaintsMarks) {
    Transform* dots =
        FindFirst<Tintwell::Core::CustomColorPicker>()->transform()->GetChild(0)->GetChild(0);
    auto* rect = static_cast<RectTransform*>(presenter->transform());
    auto mark = [&](int i) { return dots->GetChild(i)->GetChild(0)->gameObject(); };
    Tap(0, 0);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(mark(i)->activeSelf()) << i;
    EXPECT_EQ(rect->sizeDelta(), Vector2(90, 36));

    Tintwell::UI::ColorAssist::Enable(true);
    Frame();
    EXPECT_TRUE(mark(0)->activeSelf());
    EXPECT_FALSE(mark(1)->activeSelf()) << "yellow's triangle has no image here";
    EXPECT_TRUE(mark(2)->activeSelf()) << "red listed twice: two marks";
    EXPECT_NE(mark(0)->GetComponent<Image>()->texture, nullptr);
    EXPECT_EQ(rect->sizeDelta(), Vector2(90, 56));

    Tintwell::UI::ColorAssist::Enable(false);
    Frame();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(mark(i)->activeSelf()) << i;
    EXPECT_EQ(rect->sizeDelta(), Vector2(90, 36));
}

TEST_F(Hints, EmptyBoardAndBirdsBeyondTheRayShowNothing) {
    Tap(3, 3);
    Tap(2, 0);  // the far bird lies below the board, past the ray's 50 units
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(presenter->gameObject()->activeSelf());
}
