// How different two colours look: CIE L*a*b* from sRGB (D65 white), the CIEDE2000 colour
// difference, and how a colour looks to a player with red-blind or green-blind vision. The
// checker keeps every two birds of a level at least BirdDeltaE apart under each of those, so no
// pair reads as one colour to anyone.
#pragma once

#include "engine/math/Color.h"

namespace tools {

struct Lab {
    double L = 0, a = 0, b = 0;
};

Lab ToLab(const engine::Color& srgb);
double DeltaE2000(const Lab& x, const Lab& y);

// Full dichromacy (Machado, Oliveira and Fernandes 2009, severity 1), the two common kinds.
enum class Vision { Normal, Protanopia, Deuteranopia };
inline constexpr Vision Visions[] = {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia};
const char* VisionName(Vision v);  // "" for Normal

// The sRGB colour a player with vision v sees for srgb (alpha kept).
engine::Color Simulate(const engine::Color& srgb, Vision v);

inline constexpr double BirdDeltaE = 10.0;

}  // namespace tools
