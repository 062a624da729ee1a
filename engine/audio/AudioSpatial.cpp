/*
 * Turns a distance into a gain without keeping any state: DistanceGain orders the limits, clamps
 * the distance and applies the chosen law, using EvaluateCurve for the custom one.
 */
#include "engine/audio/AudioSpatial.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Expects keys in ascending distance order, as the first segment whose end reaches x is used.
float EvaluateCurve(std::span<const RolloffKey> keys, float x) {
    if (keys.empty()) return 1.0f;  // no curve: no attenuation, like a flat line at full volume
    if (x <= keys.front().distance) return keys.front().gain;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const RolloffKey& a = keys[i - 1];
        const RolloffKey& b = keys[i];
        if (x <= b.distance) {
            const float span = b.distance - a.distance;
            if (span <= 0.0f) return b.gain;
            // Keys (0, 1) and (1, 0) with x = 0.25 give 1 + (0 - 1) * 0.25 = 0.75.
            return a.gain + (b.gain - a.gain) * ((x - a.distance) / span);
        }
    }
    return keys.back().gain;
}

}  // namespace

float DistanceGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance,
                   std::span<const RolloffKey> customCurve) {
    if (!std::isfinite(distance) || !std::isfinite(minDistance) || !std::isfinite(maxDistance))
        return 1.0f;
    minDistance = std::max(minDistance, 0.0f);
    // This also keeps the linear law from dividing by zero: with equal limits, d cannot exceed
    // minDistance.
    maxDistance = std::max(maxDistance, minDistance);
    // Attenuation stops at maxDistance: a source further away sounds as it would there.
    const float d = std::clamp(distance, 0.0f, maxDistance);
    float gain = 1.0f;
    switch (mode) {
        case AudioRolloffMode::Logarithmic:
            // With minDistance 2, a source at 8 gets 2 / 8 = 0.25.
            gain = d <= minDistance ? 1.0f : minDistance / d;
            break;
        case AudioRolloffMode::Linear:
            if (d <= minDistance)
                gain = 1.0f;
            else
                gain = 1.0f - (d - minDistance) / (maxDistance - minDistance);
            break;
        case AudioRolloffMode::Custom:
            gain = EvaluateCurve(customCurve, maxDistance > 0.0f ? d / maxDistance : 0.0f);
            break;
    }
    return std::clamp(gain, 0.0f, 1.0f);
}

}  // namespace engine
