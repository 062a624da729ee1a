// How different two colours look: CIE L*a*b* from sRGB (D65 white) and the CIEDE2000 colour
// difference. The checker keeps every two birds of a level at least BirdDeltaE apart, so no
// pair reads as one colour.
#pragma once

#include "engine/math/Color.h"

namespace tools {

struct Lab {
    double L = 0, a = 0, b = 0;
};

Lab ToLab(const engine::Color& srgb);
double DeltaE2000(const Lab& x, const Lab& y);

inline constexpr double BirdDeltaE = 10.0;

}  // namespace tools
