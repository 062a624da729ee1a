// Scripted input: a JSON list of timed touch steps (press, move, release, cancel, tap, drag,
// two-finger pinch) fed into engine::Input through the same queue as real events, one frame at a
// time. Bots, end-to-end tests and `tintwell --input-script FILE` drive the game only this way.
// Points are screen pixels (origin bottom left), board points (world x, z), converted through
// the main camera in the frame they are fed, or viewport fractions (0..1 of the surface). Format
// and example: docs/input-scripts.md.
#pragma once

#include <string>

#include "engine/math/Vector.h"

namespace engine {

class InputScript {
public:
    // Reads and checks a script; false with one message naming the file, the step and the
    // field. Replaces any script loaded before; frame 0 is the next frame that runs.
    static bool Load(const std::string& path, std::string* error);
    static bool Parse(const std::string& text, const std::string& name, std::string* error);

    static bool loaded();
    // Every step has been fed.
    static bool finished();
    // Frames fed so far (the script's own frame counter).
    static int frame();

    // Input-stage hook (before Input turns the queue into touches).
    static void Feed();
    static void Reset();

    // Finds the screen centre (pixels) of the shown element named `name`; false when none is
    // shown. Taps "on" an element use it; the UI module installs it.
    using TargetLocator = bool (*)(const std::string& name, Vector2& screen);
    static void SetTargetLocator(TargetLocator locate);
};

}  // namespace engine
