// Frame timing shared by the whole run: scaled and unscaled frame time, the time scale, and the
// game clock. Advanced once per frame by the frame loop (engine/core/Engine).
#pragma once

namespace engine {

class Time {
public:
    static float deltaTime;          // scaled seconds of this frame
    static float unscaledDeltaTime;  // real seconds of this frame
    static float timeScale;          // 1 = normal; 0 pauses scaled time
    static float time;               // scaled seconds since start, as of this frame
    static float unscaledTime;       // real seconds since start
    static int frameCount;           // frames begun since start

    // Precise clocks (double) behind `time`, so waits of many frames do not drift.
    static double timeAsDouble;
    static double unscaledTimeAsDouble;

    static void Advance(float unscaledDt);
    static void Reset();
};

}  // namespace engine
