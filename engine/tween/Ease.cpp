/*
 * Maps a progress value to an eased share with closed-form curves. EvaluateEase replaces missing
 * parameters with defaults, then picks a formula by ease, passing the power, elastic and bounce
 * families on to the helpers above it. Nothing is stored between calls, so a result depends on the
 * arguments alone. In-out curves join two half-size pieces that both give 0.5 at t = 0.5.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/math/Vector.h"

namespace engine {

namespace {

constexpr float HalfPi = Pi * 0.5f;
constexpr float TwoPi = Pi * 2.0f;

// n equals d * d, so the first hop reaches 7.5625 / 2.75² = 1 at t = 1 / d. Each later hop is
// centred between its bounds, and its added constant brings both ends back to 1: in the second, t
// is off centre by 0.5 / d at either end, giving 0.25 + 0.75. Changing one constant alone makes
// the curve jump.
float OutBounce(float t) {
    // Four parabolic hops of falling height.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Phase shift of an elastic wave so that it starts at 0 with the given amplitude.
float ElasticShift(float& amplitude, float period) {
    // asin(1 / amplitude) has no real result below 1, so the amplitude is raised through the
    // reference and the caller's wave uses the raised value too. A quarter period is what asin(1)
    // would give.
    if (amplitude < 1) {
        amplitude = 1;
        return period / 4;
    }
    return period / TwoPi * std::asin(1 / amplitude);
}

// At t = 0 the decaying wave is not quite zero (its envelope is still 2^-10), so the early returns
// pin both ends exactly.
float InElastic(float t, float a, float p) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float s = ElasticShift(a, p);
    const float u = t - 1;
    return -(a * std::pow(2.0f, 10 * u) * std::sin((u - s) * TwoPi / p));
}

float OutElastic(float t, float a, float p) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float s = ElasticShift(a, p);
    return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * TwoPi / p) + 1;
}

float InOutElastic(float t, float a, float p) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float s = ElasticShift(a, p);
    // u runs from -1 to 1. At u = 0 the sine equals -1 / a, so both branches give 0.5 and the
    // halves meet.
    const float u = 2 * t - 1;
    if (u < 0) return -0.5f * a * std::pow(2.0f, 10 * u) * std::sin((u - s) * TwoPi / p);
    return 0.5f * a * std::pow(2.0f, -10 * u) * std::sin((u - s) * TwoPi / p) + 1;
}

// Needs n of at least 1, since r already holds the first factor.
float PowIn(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i) r *= t;
    return r;
}
float PowOut(float t, int n) {
    return 1 - PowIn(1 - t, n);
}
// With n = 2, t = 0.25 gives 0.5² * 0.5 = 0.125 and t = 0.75 gives the mirrored 0.875.
float PowInOut(float t, int n) {
    return t < 0.5f ? PowIn(2 * t, n) * 0.5f : 1 - PowIn(2 - 2 * t, n) * 0.5f;
}

}  // namespace

float EvaluateEase(Ease ease, float t, float param, float period) {
    // Written as a negation so that NaN, the default argument, is replaced along with zero and
    // negative periods; the elastic formulas divide by it.
    if (!(period > 0)) period = DefaultElasticPeriod;
    const float s = std::isnan(param) ? DefaultOvershoot : param;         // back
    const float a = std::isnan(param) ? DefaultElasticAmplitude : param;  // elastic
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * HalfPi);
        case Ease::OutSine:
            return std::sin(t * HalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(Pi * t) - 1);
        case Ease::InQuad:
            return PowIn(t, 2);
        case Ease::Unset:
        case Ease::OutQuad:
            return PowOut(t, 2);
        case Ease::InOutQuad:
            return PowInOut(t, 2);
        case Ease::InCubic:
            return PowIn(t, 3);
        case Ease::OutCubic:
            return PowOut(t, 3);
        case Ease::InOutCubic:
            return PowInOut(t, 3);
        case Ease::InQuart:
            return PowIn(t, 4);
        case Ease::OutQuart:
            return PowOut(t, 4);
        case Ease::InOutQuart:
            return PowInOut(t, 4);
        case Ease::InQuint:
            return PowIn(t, 5);
        case Ease::OutQuint:
            return PowOut(t, 5);
        case Ease::InOutQuint:
            return PowInOut(t, 5);
        case Ease::InExpo:
            return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
        case Ease::OutExpo:
            return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20 * t - 10)
                            : 1 - 0.5f * std::pow(2.0f, -20 * t + 10);
        // Circular curves are only defined on 0..1; clamp so an overshooting caller gets no NaN.
        case Ease::InCirc:
            t = Clamp01(t);
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            t = Clamp01(t);
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            t = Clamp01(t);
            return t < 0.5f ? 0.5f * (1 - std::sqrt(1 - 4 * t * t))
                            : 0.5f * (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1);
        case Ease::InElastic:
            return InElastic(t, a, period);
        case Ease::OutElastic:
            return OutElastic(t, a, period);
        case Ease::InOutElastic:
            return InOutElastic(t, a, period * 1.5f);
        case Ease::InBack:
            // Negative while t < s / (s + 1), about 0.63 by default: t = 0.5 gives about -0.088.
            return t * t * ((s + 1) * t - s);
        case Ease::OutBack: {
            const float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::InOutBack: {
            const float k = s * 1.525f;
            const float u = 2 * t;
            if (u < 1) return 0.5f * (u * u * ((k + 1) * u - k));
            const float v = u - 2;
            return 0.5f * (v * v * ((k + 1) * v + k) + 2);
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1 - OutBounce(1 - 2 * t))
                            : 0.5f * OutBounce(2 * t - 1) + 0.5f;
    }
    // Reached only by a value outside the enumerators, which then acts as Linear.
    return t;
}

}  // namespace engine
