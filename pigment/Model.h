// The paint model under pigment mixing: five primary pigments, each with a Kubelka–Munk absorption
// K and scattering S per band (linear-light red, green, blue), and the sRGB transfer curve. The
// mixing API, the lookup-table solver and the tools call it; content/shaders/include/pigment.glsl
// repeats these numbers and equations for the GPU.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "pigment/SrgbCurve.h"

namespace pigment {

// Index of each primary in a concentration vector, and of its channel (R, G, B, A) in the lookup
// texture; the white is not stored there: it is one minus the other four.
enum PigmentIndex : int {
    RedIndex = 0,
    YellowIndex = 1,
    BlueIndex = 2,
    BlackIndex = 3,
    WhiteIndex = 4
};
inline constexpr int PigmentCount = 5;

using Concentrations = std::array<float, PigmentCount>;
using Rgb = std::array<float, 3>;  // sRGB-encoded or linear, 0..1, as each function says

struct PigmentBands {
    std::array<float, 3> k;  // absorption per band (R, G, B)
    std::array<float, 3> s;  // scattering per band; the white's 1.6 sets the scale
};

// Designed so each masstone (the pigment alone) is its Palette.h colour, and so 1:1 mixes land
// where paint does: blue + yellow green, red + blue purple, red + yellow orange. The per-band
// scattering is the tuning knob: the red scatters red light strongly (so it survives the blue in a
// purple), the yellow scatters green strongly (so it survives the blue in a green), and the white
// scatters most of all, so tints lighten quickly the way titanium white does. Red, yellow and blue
// alone only reach a mid-dark mud, so a black carries the dark colours; its K and S are both kept
// low so that a little of it shades a colour instead of swamping it. K = S * (1 - R)^2 / (2R) of
// the masstone.
inline constexpr std::array<PigmentBands, PigmentCount> Pigments{{
    {{0.137283f, 4.29958f, 1.05336f}, {1.4f, 0.08f, 0.12f}},    // red (210, 24, 64)
    {{0.000144878f, 0.127477f, 12.6191f}, {0.4f, 1.3f, 0.3f}},  // yellow (252, 210, 28)
    {{6.13233f, 2.02442f, 0.323709f}, {0.1f, 0.3f, 1.0f}},      // blue (22, 72, 180)
    {{4.22873f, 4.22873f, 4.22873f}, {0.06f, 0.06f, 0.06f}},    // black (20, 20, 20)
    {{0.0f, 0.0f, 0.0f}, {1.6f, 1.6f, 1.6f}},                   // white (255, 255, 255)
}};

template <class T>
T SrgbToLinear(T c) {
    return c <= T(0.04045) ? c / T(12.92) : std::pow((c + T(0.055)) / T(1.055), T(2.4));
}

template <class T>
T LinearToSrgb(T l) {
    return l <= T(0.0031308) ? l * T(12.92) : T(1.055) * std::pow(l, T(1) / T(2.4)) - T(0.055);
}

// The run-time path: the same curve from a table (SrgbCurve.h), within 2e-6 of the formula. Values
// above 1 (reflectance never is) come out as 1.
template <>
inline float LinearToSrgb(float l) {
    if (l <= 0.0031308f) return l * 12.92f;
    if (l >= 1.0f) return 1.0f;
    return detail::EncodeSrgbFromTable(l);
}

// Reflectance of an opaque layer with absorption k and scattering s: with q = k / s,
// R = 1 + q - sqrt(q^2 + 2q), written here as s / (s + k + sqrt(k^2 + 2ks)). That is the same value
// without the textbook form's cancellation for dark layers (which matters in 32-bit floats and on
// GPUs) and with one division instead of two. s must be positive.
template <class T>
T Reflectance(T k, T s) {
    return s / (s + k + std::sqrt(k * (k + T(2) * s)));
}

// Linear-light reflectance of the mixture with concentrations p (any non-negative scale: only the
// ratios matter). Negative entries count as zero; an all-zero vector is bare white paper.
template <class T>
std::array<T, 3> ComposeLinear(const std::array<T, PigmentCount>& p) {
    std::array<T, 3> k{};
    std::array<T, 3> s{};
    for (int i = 0; i < PigmentCount; ++i) {
        const T c = std::max(p[i], T(0));
        for (int b = 0; b < 3; ++b) {
            k[b] += c * T(Pigments[i].k[b]);
            s[b] += c * T(Pigments[i].s[b]);
        }
    }
    std::array<T, 3> out;
    // s is zero only when no pigment is present; k is then zero too and the layer is white.
    for (int b = 0; b < 3; ++b) out[b] = Reflectance(k[b], std::max(s[b], T(1e-20)));
    return out;
}

// The mixture's colour, sRGB-encoded, 0..1.
inline Rgb Compose(const Concentrations& p) {
    const std::array<float, 3> lin = ComposeLinear(p);
    return {LinearToSrgb(lin[0]), LinearToSrgb(lin[1]), LinearToSrgb(lin[2])};
}

}  // namespace pigment
