// The sRGB encoding curve for 32-bit floats as a compile-time table, so a run-time conversion costs
// a lookup instead of a libm pow (which was a third of RgbToLatent). Used by Model.h's float path.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace pigment::detail {

// Compile-time double-precision helpers, accurate to well below float rounding on the ranges used.
constexpr double LnOnePlus(double u) {  // u in [0, 1]: 2 atanh(u / (2 + u)), |s| <= 1/3
    const double s = u / (2.0 + u);
    const double s2 = s * s;
    double term = s;
    double sum = 0.0;
    for (int k = 1; k < 80; k += 2) {
        sum += term / k;
        term *= s2;
    }
    return 2.0 * sum;
}

constexpr double Exp(double x) {  // x in [-8, 0]: halve until small, Taylor, then square back
    int halvings = 0;
    while (x < -0.125) {
        x *= 0.5;
        ++halvings;
    }
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k < 30; ++k) {
        term *= x / k;
        sum += term;
    }
    for (int i = 0; i < halvings; ++i) sum *= sum;
    return sum;
}

// Nodes at l = 2^e (1 + j / 128) for e = -9..-1 and j = 0..127, then l = 1 and one spare: the
// encoded value 1.055 l^(1/2.4) - 0.055. Between nodes the curve is interpolated linearly; with 128
// steps per octave that is within 2e-6 of the exact curve.
inline constexpr int SrgbStepsPerOctave = 128;
inline constexpr int SrgbOctaves = 9;

constexpr std::array<float, SrgbOctaves * SrgbStepsPerOctave + 2> MakeSrgbTable() {
    constexpr double Ln2 = 0.69314718055994530942;
    std::array<float, SrgbOctaves * SrgbStepsPerOctave + 2> t{};
    for (int o = 0; o <= SrgbOctaves; ++o) {
        for (int j = 0; j < SrgbStepsPerOctave; ++j) {
            const int i = o * SrgbStepsPerOctave + j;
            if (i >= static_cast<int>(t.size())) break;
            const double lnL = (o - SrgbOctaves) * Ln2 + LnOnePlus(double(j) / SrgbStepsPerOctave);
            t[i] = static_cast<float>(1.055 * Exp(lnL / 2.4) - 0.055);
        }
    }
    return t;
}

inline constexpr auto SrgbTable = MakeSrgbTable();

// For 2^-9 <= l <= 1. The node index is the exponent and the top 7 mantissa bits of the float; the
// remaining 16 bits are the fraction between two nodes.
inline float EncodeSrgbFromTable(float l) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(l);
    const std::uint32_t index = (bits >> 16) - ((127u - SrgbOctaves) << 7);
    const float f = static_cast<float>(bits & 0xffffu) * (1.0f / 65536.0f);
    return SrgbTable[index] + (SrgbTable[index + 1] - SrgbTable[index]) * f;
}

}  // namespace pigment::detail
