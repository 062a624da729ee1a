/*
 * Turns mouse button, move and wheel calls into queued touches, and also passes the raw input on
 * as mouse and scroll events. One shared state record holds two independent gestures, a button
 * drag steered by mode and a wheel pinch steered by wheelActive, so both can be down at once under
 * different finger ids. A drag queues Down, Moves, then Up or Cancel. The wheel has no release
 * event, so Tick counts quiet frames and lifts its fingers.
 */
#include "engine/input/TouchEmulation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Statics.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {

// PinchArmed means the button is down but no finger has been queued yet, so ending the gesture
// there must not queue an Up or Cancel.
enum class Mode { None, Finger, PinchArmed, Pinch };

struct State {
    Mode mode = Mode::None;
    int dragButton = -1;  // the button that started the current gesture
    Vector2 anchor;       // press point of a pinch
    // Latest drag position; EndGesture lifts the fingers here, so it has to be current before that
    // call.
    Vector2 last;
    bool wheelActive = false;
    Vector2 wheelCentre;
    float wheelHalf = 0;  // half the distance between the wheel fingers
    int quietFrames = 0;  // frames since the last one that had wheel steps
    bool steppedThisFrame = false;
};
State& S() {
    return Statics::StateOf<State>(&TouchEmulation::Reset);
}

void Install() {
    // The static initialiser runs once, however many entry points call this, and the comma
    // operator puts Input::Install ahead of the hook's registration.
    static const bool registered =
        (Input::Install(), Engine::Install(FrameHook::TouchEmulation, &TouchEmulation::Tick), true);
    (void)registered;
}

Vector2 Mirror(Vector2 p) {
    // Point reflection through the anchor: with the anchor at (100, 100), a pointer at (130, 90)
    // puts the second finger at (70, 110).
    return S().anchor * 2.0f - p;
}

// Does nothing visible in None or PinchArmed, so CancelAll can call it without checking for a
// gesture.
void EndGesture(Input::RawKind kind) {
    State& s = S();
    if (s.mode == Mode::Finger) Input::QueueTouch(kind, TouchEmulation::MouseFinger, s.last);
    if (s.mode == Mode::Pinch) {
        Input::QueueTouch(kind, TouchEmulation::MouseFinger, s.last);
        Input::QueueTouch(kind, TouchEmulation::MirrorFinger, Mirror(s.last));
    }
    s.mode = Mode::None;
    s.dragButton = -1;
}

void WheelFingers(Input::RawKind kind) {
    const State& s = S();
    const Vector2 off{s.wheelHalf, 0};
    Input::QueueTouch(kind, TouchEmulation::WheelFingerA, s.wheelCentre - off);
    Input::QueueTouch(kind, TouchEmulation::WheelFingerB, s.wheelCentre + off);
}

}  // namespace

void TouchEmulation::MouseButton(int button, bool down, Vector2 p, bool ctrlHeld) {
    Install();
    State& s = S();
    Input::QueueMouseButton(button, down, p);
    if (down) {
        if (s.mode != Mode::None || (button != 0 && button != 1)) return;  // one gesture at once
        s.dragButton = button;
        s.last = p;
        if (button == 1 || ctrlHeld) {
            // The fingers appear once the pointer leaves the press point, so a pinch never
            // starts with both fingers on the same pixel.
            s.mode = Mode::PinchArmed;
            s.anchor = p;
        } else {
            s.mode = Mode::Finger;
            Input::QueueTouch(Input::RawKind::Down, MouseFinger, p);
        }
        return;
    }
    // A release of another button leaves the drag alone. After CancelAll dragButton is -1, so the
    // late release of the held button is ignored too.
    if (button != s.dragButton) return;
    s.last = p;
    if (s.mode == Mode::Finger) Input::QueueTouch(Input::RawKind::Move, MouseFinger, p);
    if (s.mode == Mode::Pinch) {
        Input::QueueTouch(Input::RawKind::Move, MouseFinger, p);
        Input::QueueTouch(Input::RawKind::Move, MirrorFinger, Mirror(p));
    }
    EndGesture(Input::RawKind::Up);
}

void TouchEmulation::MouseMove(Vector2 p) {
    Install();
    State& s = S();
    Input::QueueMouseMove(p);
    switch (s.mode) {
        case Mode::None:
            return;
        case Mode::Finger:
            Input::QueueTouch(Input::RawKind::Move, MouseFinger, p);
            break;
        case Mode::PinchArmed:
            // Leaves last untouched until the pointer is a full pixel away; the two fingers then
            // land at least 2 pixels apart.
            if (Vector2::Distance(p, s.anchor) < 1.0f) return;
            Input::QueueTouch(Input::RawKind::Down, MouseFinger, p);
            Input::QueueTouch(Input::RawKind::Down, MirrorFinger, Mirror(p));
            s.mode = Mode::Pinch;
            break;
        case Mode::Pinch:
            Input::QueueTouch(Input::RawKind::Move, MouseFinger, p);
            Input::QueueTouch(Input::RawKind::Move, MirrorFinger, Mirror(p));
            break;
    }
    s.last = p;
}

void TouchEmulation::Wheel(float steps, Vector2 p) {
    Install();
    State& s = S();
    Input::QueueScroll({0, steps});
    // Written as a negation so that NaN is turned away along with 0; the scroll event has already
    // been queued either way.
    if (!(std::fabs(steps) > 0)) return;
    if (!s.wheelActive) {
        s.wheelActive = true;
        // The centre stays where the first step happened; later steps of the same pinch ignore p.
        s.wheelCentre = p;
        // A tenth of the short screen side: a comfortable two-finger spread on a phone.
        s.wheelHalf = 0.1f * static_cast<float>(std::min(Screen::width, Screen::height));
        // Down goes out at the starting spread, before the factor is applied, so the Move below
        // shows a change of distance. With a short side of 1080 and one step, each finger goes
        // from 108 to 118.8 pixels off centre.
        WheelFingers(Input::RawKind::Down);
    }
    const float factor = std::pow(1.1f, std::clamp(steps, -10.0f, 10.0f));
    s.wheelHalf = std::clamp(s.wheelHalf * factor, 2.0f, 4.0f * static_cast<float>(Screen::width));
    WheelFingers(Input::RawKind::Move);
    s.steppedThisFrame = true;
}

void TouchEmulation::CancelAll() {
    Install();
    State& s = S();
    EndGesture(Input::RawKind::Cancel);
    if (s.wheelActive) WheelFingers(Input::RawKind::Cancel);
    s.wheelActive = false;
}

void TouchEmulation::Tick() {
    State& s = S();
    if (!s.wheelActive) return;
    // The frame that brings wheel steps is not a quiet one.
    if (s.steppedThisFrame) {
        s.steppedThisFrame = false;
        s.quietFrames = 0;
        return;
    }
    // If the last steps came in frame 10, frames 11 to 15 count 1 to 5 and frame 16 lifts the
    // fingers.
    if (++s.quietFrames < WheelEndFrames) return;
    WheelFingers(Input::RawKind::Up);
    s.wheelActive = false;
}

// Forgets the gestures without queueing anything; CancelAll is the call that tells Input the
// fingers are gone.
void TouchEmulation::Reset() {
    S() = State{};
}

}  // namespace engine
