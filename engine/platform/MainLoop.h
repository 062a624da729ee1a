// One frame of the running game, the same on every platform: events, screen size, the engine's
// frame (input, logic, rendering), the optional screenshot, then present. The platform's RunLoop
// calls Step until it returns false; the executable reads exitCode() afterwards.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace engine {

class Platform;

struct LoopOptions {
    int frames = -1;             // quit after this many frames; -1 = run until asked to quit
    float fixedDt = 0;           // > 0: every frame advances this many seconds (repeatable runs)
    std::string screenshotPath;  // write the last frame here as PNG ("" = none)
    // Pretend the device covers this many pixels at each edge (left, top, right, bottom), as a
    // phone's notch and home bar do; added to what the platform reports. For trying layouts.
    float emulatedInsets[4] = {0, 0, 0, 0};
};

class MainLoop {
public:
    MainLoop(Platform& platform, LoopOptions options);

    // Runs one frame; false when the run is over (quit requested, frame count reached, window
    // closed, or a screenshot could not be written).
    bool Step();
    int exitCode() const { return _exitCode; }
    int framesRun() const { return _framesRun; }

    // Copies the screen size from the platform (also done at the start of every Step).
    void SyncScreen();

private:
    bool Finish(int code);
    // Swaps, and notes the swap in a traced start; a frame that drew nothing is not swapped.
    void Present();
    // Sleeps out the rest of the display frame that began at `frameStart`, where the platform
    // asks the loop to keep the display's pace.
    void KeepPace(std::chrono::steady_clock::time_point frameStart);
    bool WriteScreenshot();

    Platform& _platform;
    LoopOptions _options;
    int _framesRun = 0;
    int _exitCode = 0;
    bool _done = false;
    std::chrono::steady_clock::time_point _last;
    std::chrono::steady_clock::time_point _lastTouch, _lastDrawn;
    static constexpr std::chrono::milliseconds IdleAfter{1500};
    static constexpr int64_t IdleShareOfScreen = 4;  // idle motion redraws at most 1/4 of it
    bool _smallMotion = false;  // the last frame drawn redrew little of the screen
    static constexpr std::chrono::milliseconds IdleDrawInterval{100};  // 10 frames a second
    bool _started = false;
    bool _chaining = false;  // inside the step that follows an undrawn frame at once
};

}  // namespace engine
