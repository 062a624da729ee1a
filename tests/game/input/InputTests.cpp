// The camera's touch input and the tap-to-start overlay, through the engine's real input stage
// (queued touches become each frame's touch list) and a real scene file with an event system.
#include <string>
#include <vector>

#include "engine/assets/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "game/flow/GameManager.h"
#include "game/input/InputManager.h"
#include "game/input/MenuCanvasManager.h"
#include "tests/game/LoopFixture.h"

using namespace engine;
using looptest::LoopTest;
using Tintwell::Managers::GameManager;
using Tintwell::Managers::InputManager;
using Raw = engine::Input::RawKind;

namespace {

class TouchInput : public LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        Screen::SetSize(1080, 1920);
        Write("build.json", R"({"scenes": ["scenes/Level.json"]})");
        // A start overlay with a button in the bottom-left 200 x 200 pixels; the rest of the
        // overlay takes no rays, as a "tap anywhere" hint must not.
        Write("scenes/Level.json", R"({"objects": [
          {"id": 1, "name": "Input", "components": [{"type": "InputManager"}]},
          {"id": 2, "name": "Event System", "components": [{"type": "EventSystem"}]},
          {"id": 3, "name": "Overlay", "transform": {"type": "RectTransform"},
           "components": [{"type": "Canvas"}, {"type": "MenuCanvasManager"}]},
          {"id": 4, "name": "Settings", "parent": 3,
           "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                         "pivot": [0, 0], "sizeDelta": [200, 200]},
           "components": [{"type": "Image"}, {"type": "Button"}]},
          {"id": 5, "name": "Cursor", "transform": {"type": "RectTransform"},
           "components": [{"type": "Canvas"}, {"type": "FollowMouse"}]}
        ]})");
        std::string error;
        ASSERT_TRUE(SceneManager::LoadBuildList(root.string(), &error)) << error;
        ASSERT_TRUE(SceneManager::LoadScene(0));
        Frame();
        input = FindFirst<InputManager>();
        ASSERT_NE(input, nullptr);
        InputManager::onTouchStart.AddFunctor(this, [this](Vector2 p) { starts.push_back(p); });
        InputManager::onTouchEnd.AddFunctor(this, [this] { ++ends; });
    }
    // One frame: the queued touches become this frame's list, then the camera's call.
    void Step() {
        Frame();
        input->CalculateInput();
    }

    InputManager* input = nullptr;
    std::vector<Vector2> starts;
    int ends = 0;
};

}  // namespace

TEST_F(TouchInput, DeltaIsTheFirstFingersMoveOverTheScreenWidthAndEndsReanchor) {
    EXPECT_EQ(input->screenRes, Vector2(1080, 1920));
    // Portrait 1080 wide: 540 pixels right is half a screen, 540 up gives the same size.
    Input::QueueTouch(Raw::Down, 1, {100, 100});
    Step();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], Vector2(100, 100));
    Input::QueueTouch(Raw::Move, 1, {640, 100});
    Step();
    EXPECT_EQ(InputManager::Delta, Vector2(0.5f, 0));
    Input::QueueTouch(Raw::Move, 1, {640, 640});
    Step();
    EXPECT_EQ(InputManager::Delta, Vector2(0, 0.5f));
    Step();  // held still: the last delta stays, consumers act on moved frames only
    EXPECT_EQ(InputManager::Delta, Vector2(0, 0.5f));

    // A second finger does not start anything; when it lifts, the delta is zero for that frame
    // even though the first finger moved, and the anchor moves to the first finger.
    Input::QueueTouch(Raw::Down, 2, {900, 900});
    Step();
    EXPECT_EQ(starts.size(), 1u);
    Input::QueueTouch(Raw::Move, 1, {700, 640});
    Input::QueueTouch(Raw::Up, 2, {900, 900});
    Step();
    EXPECT_EQ(InputManager::Delta, Vector2(0, 0));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(input->current, Vector2(700, 640));
    Input::QueueTouch(Raw::Move, 1, {754, 640});
    Step();
    EXPECT_FLOAT_EQ(InputManager::Delta.x, 54.0f / 1080.0f) << "an ordinary delta again";

    // Lifting the only finger: zero delta and the end raised by both passes, re-anchored on it.
    Input::QueueTouch(Raw::Up, 1, {754, 640});
    Step();
    EXPECT_EQ(InputManager::Delta, Vector2(0, 0));
    EXPECT_EQ(ends, 3);
    EXPECT_EQ(input->previous, Vector2(754, 640));

    // A cancelled first touch is seen by the second pass only.
    Input::QueueTouch(Raw::Down, 3, {10, 10});
    Step();
    Input::QueueTouch(Raw::Cancel, 3, {10, 10});
    Step();
    EXPECT_EQ(ends, 4);

    // The screen size is taken once.
    Screen::SetSize(2000, 2000);
    Input::QueueTouch(Raw::Down, 4, {0, 0});
    Step();
    Input::QueueTouch(Raw::Move, 4, {1080, 0});
    Step();
    EXPECT_EQ(InputManager::Delta, Vector2(1, 0));
}

TEST_F(TouchInput, TheOverlayStartsTheLevelOnTheFirstTapOffTheInterface) {
    int started = 0;
    GameManager::onLevelStart.AddFunctor(&started, [&started] { ++started; });
    auto* overlay = FindFirst<Tintwell::UI::MenuCanvasManager>();
    ASSERT_NE(overlay, nullptr);

    // A tap on the overlay's button does not start the level.
    Input::QueueTouch(Raw::Down, 1, {100, 100});
    Frame();
    Input::QueueTouch(Raw::Up, 1, {100, 100});
    Frame();
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(overlay->gameObject()->activeSelf());

    // A tap elsewhere starts it and hides the overlay in that frame; later taps start nothing.
    Input::QueueTouch(Raw::Down, 1, {600, 900});
    Frame();
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(overlay->gameObject()->activeSelf());
    Input::QueueTouch(Raw::Up, 1, {600, 900});
    Frame();
    Input::QueueTouch(Raw::Down, 1, {700, 900});
    Frame();
    EXPECT_EQ(started, 1);

    // The cursor element follows the pointer.
    auto* cursor = FindFirst<Tintwell::UI::FollowMouse>();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->transform()->position(), Vector3(700, 900, 0));
}
