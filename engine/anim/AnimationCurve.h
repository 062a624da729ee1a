// A float curve of keyframes (time, value, in/out slopes), evaluated as cubic Hermite segments
// between keys and held at the first and last value outside them. Sound assets author their
// volume and pitch with it, tweens can use it as an easing, and animation clips are made of it.
#pragma once

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;        // seconds (or any input unit of the curve)
    float value = 0;       // curve value at `time`
    float inTangent = 0;   // slope arriving at the key; 0 = flat
    float outTangent = 0;  // slope leaving the key; 0 = flat

    template <class F>
    void Fields(F& f) {
        f("time", time);
        f("value", value);
        f("inTangent", inTangent);
        f("outTangent", outTangent);
    }
};

class AnimationCurve {
public:
    // Keys in ascending time (AddKey keeps them so; authored lists must be written in order).
    std::vector<Keyframe> keys;

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {}

    template <class F>
    void Fields(F& f) {
        f("keys", keys);
    }

    // 0 for an empty curve; the single value for one key; first/last value outside the keys.
    float Evaluate(float t) const;

    // Inserts a key at its place in time; a key at an existing time replaces that key.
    void AddKey(Keyframe key);
    int length() const { return static_cast<int>(keys.size()); }

    // A straight line through two points (tangents along the line).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // The same value from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float value);
    // From v0 to v1 with flat ends (smoothstep-like).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
};

}  // namespace engine
