/*
 * Samples a sorted keyframe list as a piecewise cubic curve and builds such lists. Evaluate finds
 * its segment by binary search, so it depends on the ascending order that AddKey maintains. The
 * factories store their two points in argument order without sorting, so t0 must not exceed t1.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (keys.size() == 1 || !(t > keys.front().time)) return keys.front().value;  // NaN -> first
    if (t >= keys.back().time) return keys.back().value;

    // First key strictly after t; the segment is [hi - 1, hi].
    const auto hi = std::upper_bound(keys.begin(), keys.end(), t,
                                     [](float v, const Keyframe& k) { return v < k.time; });
    // The early returns leave t strictly between the first and last times, so with sorted keys hi
    // is neither begin() nor end().
    const Keyframe& a = *(hi - 1);
    const Keyframe& b = *hi;
    const float dt = b.time - a.time;
    if (!(dt > 0)) return b.value;
    // An infinite slope marks a stepped key: hold the left value across the segment.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;

    const float s = (t - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt.
    // EaseInOut(0, 0, 2, 10) at t = 0.5 has s = 0.25 and h01 = 0.15625, giving 1.5625.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

void AnimationCurve::AddKey(Keyframe key) {
    auto it = std::lower_bound(keys.begin(), keys.end(), key.time,
                               [](const Keyframe& k, float v) { return k.time < v; });
    if (it != keys.end() && it->time == key.time)
        *it = key;
    else
        keys.insert(it, key);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so they get a flat slope.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

}  // namespace engine
