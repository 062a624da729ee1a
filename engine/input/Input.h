// Touches and the primary pointer, as game code reads them. The platform layer (real events), the
// desktop mouse emulation and input scripts all push raw events with the Queue* functions; once
// per frame, in the Input stage, they become this frame's state:
//   - touches in the order they began; a touch that ended or was cancelled stays in the list for
//     the frame of its end, with that phase, and is gone the frame after;
//   - each touch shows at most one edge per frame: a press and a release of one finger queued in
//     the same frame show Began now and Ended next frame, so no tap is ever lost;
//   - the primary pointer is the mouse position, or the first finger down: pressed/released this
//     frame follow that finger (or the left mouse button on a mouse-only platform).
// Positions are pixels with the origin at the bottom left, like Screen and Camera.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // pixels, origin bottom left
    Vector2 deltaPosition;  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

class Input {
public:
    // ---- what game code reads ------------------------------------------------------------
    static int touchCount();
    // Touch `index` of this frame's list (0 = the finger down longest). Out of range: a
    // default touch (there is nothing to read).
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    // The primary pointer: the mouse, or the first finger.
    static Vector3 mousePosition();
    // Button 0 is the primary pointer (left mouse or first finger); 1 right, 2 middle.
    static bool GetMouseButtonDown(int button);  // went down this frame
    static bool GetMouseButtonUp(int button);    // went up this frame
    static bool GetMouseButton(int button);      // is down
    static Vector2 mouseScrollDelta();           // wheel steps this frame (y up = away)

    // ---- what the platform layer and scripts feed -----------------------------------------
    enum class RawKind : uint8_t { Down, Move, Up, Cancel };
    static void QueueTouch(RawKind kind, int fingerId, Vector2 position);
    // The real mouse: position (hover and drag) and buttons. Button 0 drives the primary pointer
    // only when no finger is down; touches for it come from the emulation (TouchEmulation.h).
    static void QueueMouseMove(Vector2 position);
    static void QueueMouseButton(int button, bool down, Vector2 position);
    static void QueueScroll(Vector2 delta);

    // Registers the Input stage (BeginFrame) with the frame loop. Platforms and input scripts
    // call it before the first frame; the Queue* functions call it too.
    static void Install();
    // The Input stage: turns the queued events into this frame's state (tests may call it).
    static void BeginFrame();

    // Totals since start, for diagnostics (the web page's self-test reads them).
    static int64_t touchesBegan();
    static int64_t framesProcessed();

    static void Reset();
};

}  // namespace engine
