// The desktop mouse as fingers: the left button is one finger; a right drag (or a Ctrl+left
// drag) is a pinch whose second finger mirrors the pointer around the press point; the wheel
// pinches around the pointer and lets go once it has been quiet.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Statics.h"
#include "engine/input/Input.h"
#include "engine/input/TouchEmulation.h"
#include "engine/render/Screen.h"

namespace inputtest {
namespace {

using engine::Input;
using engine::TouchEmulation;
using engine::TouchPhase;
using engine::Vector2;

// Mouse events go in through TouchEmulation and results are read back through Input, with a
// Frame() between them because the tests expect an event to show up in the frame that follows it.
// Statics are reset before and after a test, so fingers left down by one cannot reach the next.
class TouchEmulationTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Statics::ResetAll();
        // The short side of 1000 sets the wheel test's numbers: a tenth of it is 100 pixels.
        engine::Screen::SetSize(1000, 2000);
    }
    void TearDown() override { engine::Statics::ResetAll(); }
    static void Frame() { engine::Engine::RunFrame(1.0f / 60); }
};

TEST_F(TouchEmulationTest, LeftButtonIsOneFingerAndThePrimaryPointer) {
    TouchEmulation::MouseButton(0, true, {100, 100}, false);
    Frame();
    // An ASSERT, since GetTouch(0) below needs a finger to read.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    TouchEmulation::MouseMove({150, 100});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta is the travel since the previous frame: 150 - 100 = 50 in x.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{50, 0}));
    EXPECT_EQ(Input::mousePosition(), (engine::Vector3{150, 100, 0}));
    TouchEmulation::MouseButton(0, false, {150, 100}, false);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // A lifted finger is still listed for the frame that reports Ended; one more frame drops it.
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    // Hovering without a button is no touch, only a pointer position.
    TouchEmulation::MouseMove({10, 20});
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::mousePosition(), (engine::Vector3{10, 20, 0}));
}

TEST_F(TouchEmulationTest, RightDragAndCtrlDragPinchAroundThePressPoint) {
    struct Case {
        const char* what;
        int button;
        bool ctrl;
    };
    for (const Case c : {Case{"right drag", 1, false}, Case{"ctrl + left drag", 0, true}}) {
        // SetUp runs once for the whole test, so the second case needs its own reset.
        engine::Statics::ResetAll();
        TouchEmulation::MouseButton(c.button, true, {500, 500}, c.ctrl);
        Frame();
        EXPECT_EQ(Input::touchCount(), 0) << c.what << ": no fingers until the pointer moves";
        // The second finger is twice the press point minus the pointer: (1000 - 560, 1000 - 520) =
        // (440, 480).
        TouchEmulation::MouseMove({560, 520});
        Frame();
        ASSERT_EQ(Input::touchCount(), 2) << c.what;
        EXPECT_EQ(Input::GetTouch(0).position, (Vector2{560, 520})) << c.what;
        EXPECT_EQ(Input::GetTouch(1).position, (Vector2{440, 480})) << c.what << ": mirrored";
        TouchEmulation::MouseMove({600, 500});
        Frame();
        EXPECT_EQ(Input::GetTouch(1).position, (Vector2{400, 500})) << c.what;
        EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved) << c.what;
        TouchEmulation::MouseButton(c.button, false, {600, 500}, c.ctrl);
        Frame();
        EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended) << c.what;
        EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended) << c.what;
        Frame();
        EXPECT_EQ(Input::touchCount(), 0) << c.what;
    }
}

TEST_F(TouchEmulationTest, WheelPinchesAroundThePointerAndLetsGoWhenQuiet) {
    // Reads touches 0 and 1, so it needs both wheel fingers down.
    auto spread = [] {
        return Vector2::Distance(Input::GetTouch(0).position, Input::GetTouch(1).position);
    };
    TouchEmulation::Wheel(1, {300, 400});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // The fingers start 100 pixels either side of the pointer, 200 apart, before the wheel step is
    // applied.
    EXPECT_NEAR(spread(), 2 * 100, 1e-3f) << "a tenth of the short side each way";
    EXPECT_NEAR((Input::GetTouch(0).position.x + Input::GetTouch(1).position.x) / 2, 300, 1e-3f);
    EXPECT_EQ(Input::mouseScrollDelta(), (Vector2{0, 1}));
    Frame();  // the step's spread shows once the fingers are down
    EXPECT_NEAR(spread(), 2 * 100 * 1.1f, 1e-3f) << "one step away spreads by 10 %";
    TouchEmulation::Wheel(-1, {300, 400});
    Frame();
    // 220 / 1.1 = 200, so opposite steps cancel out.
    EXPECT_NEAR(spread(), 2 * 100, 1e-3f) << "one step back closes again";
    // Counts the frames after the last wheel event, including the one that reports Ended. The
    // limit of 100 keeps a pinch that is not let go from hanging the test.
    int quiet = 0;
    while (Input::touchCount() == 2 && Input::GetTouch(0).phase != TouchPhase::Ended &&
           quiet < 100) {
        Frame();
        ++quiet;
    }
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(quiet, TouchEmulation::WheelEndFrames);
}

TEST_F(TouchEmulationTest, CancelAllLiftsEveryEmulatedFingerAsCancelled) {
    TouchEmulation::MouseButton(0, true, {100, 100}, false);
    TouchEmulation::Wheel(2, {300, 300});
    Frame();
    // One finger from the button and two from the wheel are down together.
    ASSERT_EQ(Input::touchCount(), 3);
    TouchEmulation::CancelAll();
    Frame();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Input::GetTouch(i).phase, TouchPhase::Canceled) << i;
    // The button's later release finds no gesture to end.
    TouchEmulation::MouseButton(0, false, {100, 100}, false);
    // A release after the cancel must not bring back a finger or report a second end.
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace inputtest
