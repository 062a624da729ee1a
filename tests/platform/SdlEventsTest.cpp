// Desktop events into engine::Input through the SDL platform itself (offscreen driver, events
// pushed into SDL's queue): window points become drawable pixels with y up, the mouse becomes a
// finger, touch-screen fingers get small ids (lowest free first), focus loss cancels, and the
// close button ends the loop.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Statics.h"
#include "engine/input/Input.h"
#include "engine/input/TouchEmulation.h"
#include "engine/platform/Platform.h"

namespace {

using engine::Input;
using engine::TouchPhase;
using engine::Vector2;

class SdlEventsTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Statics::ResetAll();
        platform = engine::CreatePlatform(engine::PlatformKind::Headless);
        engine::PlatformOptions o;
        o.kind = engine::PlatformKind::Headless;
        o.width = 100;
        o.height = 200;
        std::string error;
        ASSERT_TRUE(platform->Open(o, &error)) << error;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        if (platform) platform->Close();
        engine::Statics::ResetAll();
    }
    // Delivers the pushed events and runs the Input stage, as one frame of the loop does.
    bool Frame() {
        const bool open = platform->PollEvents();
        engine::Engine::RunFrame(1.0f / 60);
        return open;
    }
    static void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
        }
        SDL_PushEvent(&e);
    }
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    std::unique_ptr<engine::Platform> platform;
};

TEST_F(SdlEventsTest, LeftMouseIsOneFingerInDrawablePixelsWithYUp) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    ASSERT_TRUE(Frame());
    ASSERT_EQ(Input::touchCount(), 1);
    // Window point (10, 20) from the top left = the pixel centre (10.5, 200 - 20.5).
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{10.5f, 179.5f}));
    EXPECT_EQ(Input::GetTouch(0).fingerId, engine::TouchEmulation::MouseFinger);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Mouse(SDL_MOUSEMOTION, 30, 20);
    Mouse(SDL_MOUSEBUTTONUP, 30, 20);
    Frame();  // a move and a release in one frame: one edge, so both show now
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{30.5f, 179.5f}));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{20, 0}));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(SdlEventsTest, TouchScreenFingersGetSmallIdsLowestFreeFirst) {
    Finger(SDL_FINGERDOWN, 987654321, 0.25f, 0.25f);
    Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    // Normalised window coordinates (y down) to pixels (y up).
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{25, 150}));
    Finger(SDL_FINGERUP, 987654321, 0.25f, 0.25f);
    Frame();
    Finger(SDL_FINGERDOWN, 7, 0.1f, 0.9f);  // takes the id the first finger freed
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    // A move of a finger SDL never reported down is ignored.
    Finger(SDL_FINGERMOTION, 555, 0.3f, 0.3f);
    Frame();
    EXPECT_EQ(Input::touchCount(), 2);
}

TEST_F(SdlEventsTest, FocusLossCancelsTheMouseFingerAndQuitEndsTheLoop) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    Frame();
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    EXPECT_TRUE(Frame());
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(Frame());
}

}  // namespace
