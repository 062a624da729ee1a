// Easing functions of the tweening library: how a tween's progress (0..1 of its duration) maps
// to the share of the change applied. Components author an Ease by name ("OutBack"); tweens
// evaluate it every update. Back and elastic curves leave 0..1 on purpose (overshoot).
#pragma once

#include <array>
#include <limits>

#include "engine/core/EnumNames.h"

namespace engine {

enum class Ease {
    Unset,  // the library default: OutQuad for tweens, Linear for sequences
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

template <>
struct EnumNames<Ease> {
    static constexpr std::array names{
        "Unset",      "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",
        "OutQuad",    "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",
        "OutQuart",   "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",
        "OutExpo",    "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic",
        "OutElastic", "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",
        "OutBounce",  "InOutBounce"};
};

// How far back curves overshoot (about 10 %), and the elastic defaults: amplitude 1 (no extra
// swing) and a period of 0.3 of the duration.
inline constexpr float DefaultOvershoot = 1.70158f;
inline constexpr float DefaultElasticAmplitude = 1.0f;
inline constexpr float DefaultElasticPeriod = 0.3f;

// Marks "use the ease's own default" for the two parameters below.
inline constexpr float EaseDefault = std::numeric_limits<float>::quiet_NaN();

// `t` is the progress in 0..1. `overshootOrAmplitude` is the back overshoot or the elastic
// amplitude; `period` the elastic period (a share of the duration). Unset is OutQuad.
float EvaluateEase(Ease ease, float t, float overshootOrAmplitude = EaseDefault,
                   float period = EaseDefault);

}  // namespace engine
