// Fingers from a mouse, for desktops and for the mouse in a browser: the left button is one
// finger; a right-button drag, or a left drag started with Ctrl held, is a two-finger pinch whose
// second finger mirrors the pointer around the press point; the wheel pinches around the pointer.
// The platform layer forwards raw mouse events here (positions in pixels, origin bottom left);
// the fingers go to engine::Input like real touches.
#pragma once

#include "engine/math/Vector.h"

namespace engine {

class TouchEmulation {
public:
    // Finger ids the emulation uses, far from the small ids of real touch screens.
    static constexpr int MouseFinger = 1000;
    static constexpr int MirrorFinger = 1001;
    static constexpr int WheelFingerA = 1002;
    static constexpr int WheelFingerB = 1003;
    static constexpr int WheelEndFrames = 6;  // frames without wheel steps that end a wheel pinch

    // button: 0 left, 1 right, 2 middle.
    static void MouseButton(int button, bool down, Vector2 position, bool ctrlHeld);
    static void MouseMove(Vector2 position);
    // Wheel steps (y > 0: away from the user) spread the two wheel fingers (zoom in).
    static void Wheel(float steps, Vector2 position);
    // Lifts every emulated finger (window lost focus, mouse left the canvas).
    static void CancelAll();

    // Once per frame, before Input's stage: ends a wheel pinch that has gone quiet. Registered
    // as an Input-stage hook by the first call of any function above.
    static void Tick();
    static void Reset();
};

}  // namespace engine
