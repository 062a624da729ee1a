// Finds the pigment concentrations that represent an sRGB colour. Only the lookup table's bake
// calls it (the baker tool, the tests, and a fallback when no baked table is built in); conversions
// at run time sample the baked table instead.
#pragma once

#include <array>

#include "pigment/Model.h"

namespace pigment {

using ConcentrationsD = std::array<double, PigmentCount>;

struct Solution {
    ConcentrationsD p{};  // non-negative, sums to 1
    double error = 0.0;  // Euclidean distance in sRGB (0..1 per channel) between mixture and target
    bool exact = false;  // the colour lies inside the pigments' gamut and p reproduces it
};

// srgb: the target colour, 0..1 per channel. Inside the gamut the answer is exact; outside, it is
// the mixture where the straight line from the colour to a mid grey enters the gamut.
Solution SolveConcentrations(const std::array<double, 3>& srgb);

}  // namespace pigment
