// WCAG relative luminance of an sRGB colour and the contrast ratio of two, for tests that check
// what a player must be able to tell apart.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/math/Color.h"

namespace testsupport {

inline float Luminance(engine::Color c) {
    auto lin = [](float v) {
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

inline float Contrast(engine::Color a, engine::Color b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

}  // namespace testsupport
