// Distance attenuation shared by all backends: the three roll-off laws of AudioSource, computed
// on the CPU so the null backend records what the real one plays and the web (whose OpenAL has
// no per-source distance models) sounds the same. AudioSource calls it every frame.
#pragma once

#include <span>

namespace engine {

enum class AudioRolloffMode {
    Logarithmic,  // full volume up to minDistance, then minDistance / distance
    Linear,  // full volume at minDistance, falling in a straight line to silence at maxDistance
    Custom,  // a piecewise-linear curve over distance / maxDistance
};

// One point of a custom roll-off curve: `gain` at `distance` (as a fraction of maxDistance).
struct RolloffKey {
    float distance = 0.0f;  // fraction of maxDistance, 0..1
    float gain = 1.0f;      // 0..1
    template <class F>
    void Fields(F& f) {
        f("distance", distance);
        f("gain", gain);
    }
};

// Gain (0..1) for a source `distance` metres from the listener. Beyond maxDistance the
// attenuation stops changing. Non-finite input gives full volume rather than NaN.
float DistanceGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance,
                   std::span<const RolloffKey> customCurve);

}  // namespace engine
