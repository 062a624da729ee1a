/*
 * Measures how different two sRGB colours look, optionally as seen with red-blind or green-blind
 * vision. Simulate decodes a colour to linear light, applies a matrix and encodes it again; ToLab
 * takes such a colour to L*a*b*, and DeltaE2000 compares two of those. Callers must keep that
 * order, since the matrices work on light and the difference on Lab values. The functions share no
 * mutable state.
 */
#include "tools/level_tools/ColourDifference.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tools {

namespace {

double Linear(double c) {
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The clamp matters after a simulation, whose results can leave 0..1: full green under Protan
// gives a red of 1.052583, which is encoded as 1.
double Encode(double c) {
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

// The simulation works on linear RGB.
constexpr double Protan[3][3] = {{0.152286, 1.052583, -0.204868},
                                 {0.114503, 0.786281, 0.099216},
                                 {-0.003882, -0.048116, 1.051998}};
// Rows add up to 1 within rounding, here and in Protan, so greys and white come through unchanged.
constexpr double Deutan[3][3] = {{0.367322, 0.860646, -0.227968},
                                 {0.280085, 0.672501, 0.047413},
                                 {-0.011820, 0.042940, 0.968881}};

// The cube root and the straight line meet at e: there k * t is 8, and (8 + 16) / 116 equals 6/29,
// the cube root of e.
double LabF(double t) {
    constexpr double e = 216.0 / 24389.0, k = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (k * t + 16.0) / 116.0;
}

double Deg(double rad) {
    return rad * 180.0 / std::numbers::pi;
}
double Rad(double deg) {
    return deg * std::numbers::pi / 180.0;
}

}  // namespace

const char* VisionName(Vision v) {
    switch (v) {
        case Vision::Protanopia:
            return "protanopia";
        case Vision::Deuteranopia:
            return "deuteranopia";
        case Vision::Normal:
            break;
    }
    return "";
}

engine::Color Simulate(const engine::Color& srgb, Vision v) {
    if (v == Vision::Normal) return srgb;
    const auto& m = v == Vision::Protanopia ? Protan : Deutan;
    const double in[3] = {Linear(srgb.r), Linear(srgb.g), Linear(srgb.b)};
    double out[3];
    for (int i = 0; i < 3; ++i) out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
    return {static_cast<float>(Encode(out[0])), static_cast<float>(Encode(out[1])),
            static_cast<float>(Encode(out[2])), srgb.a};
}

// The divisors are the matrix's row sums, so white comes out as L 100 with a and b at 0.
Lab ToLab(const engine::Color& srgb) {
    const double r = Linear(srgb.r), g = Linear(srgb.g), b = Linear(srgb.b);
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    const double fx = LabF(x / 0.95047), fy = LabF(y / 1.0), fz = LabF(z / 1.08883);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double DeltaE2000(const Lab& p, const Lab& q) {
    const double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b);
    const double cBar7 = std::pow((c1 + c2) / 2.0, 7.0);
    // Stretches a for dull colours: g is 0.5 for two greys and falls towards 0 as chroma grows.
    const double g = 0.5 * (1.0 - std::sqrt(cBar7 / (cBar7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * p.a, a2 = (1.0 + g) * q.a;
    const double c1p = std::hypot(a1, p.b), c2p = std::hypot(a2, q.b);
    auto hue = [](double b, double a) {
        if (a == 0 && b == 0) return 0.0;
        const double h = Deg(std::atan2(b, a));
        return h < 0 ? h + 360.0 : h;
    };
    const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);

    const double dL = q.L - p.L, dC = c2p - c1p;
    double dh = 0;
    if (c1p * c2p != 0) {
        // Takes the short way round the circle: hues 350 and 10 differ by -340, which becomes 20.
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    const double dH = 2.0 * std::sqrt(c1p * c2p) * std::sin(Rad(dh / 2.0));

    const double lBar = (p.L + q.L) / 2.0, cBar = (c1p + c2p) / 2.0;
    // A grey has hue 0, so if either colour is grey the plain sum is already the other's hue.
    // Otherwise the mean respects the wrap: 350 and 30 give 10, not 190.
    double hBar = h1 + h2;
    if (c1p * c2p != 0) {
        if (std::abs(h1 - h2) <= 180)
            hBar = (h1 + h2) / 2.0;
        else
            hBar = h1 + h2 < 360 ? (h1 + h2 + 360) / 2.0 : (h1 + h2 - 360) / 2.0;
    }
    const double t = 1.0 - 0.17 * std::cos(Rad(hBar - 30)) + 0.24 * std::cos(Rad(2 * hBar)) +
                     0.32 * std::cos(Rad(3 * hBar + 6)) - 0.20 * std::cos(Rad(4 * hBar - 63));
    const double dTheta = 30.0 * std::exp(-std::pow((hBar - 275.0) / 25.0, 2.0));
    const double cBarp7 = std::pow(cBar, 7.0);
    const double rc = 2.0 * std::sqrt(cBarp7 / (cBarp7 + std::pow(25.0, 7.0)));
    const double sl =
        1.0 + 0.015 * std::pow(lBar - 50, 2.0) / std::sqrt(20 + std::pow(lBar - 50, 2.0));
    const double sc = 1.0 + 0.045 * cBar, sh = 1.0 + 0.015 * cBar * t;
    // Couples chroma and hue differences around hue 275, where dTheta peaks at 30, and fades away
    // from it.
    const double rt = -std::sin(Rad(2 * dTheta)) * rc;
    const double l = dL / sl, c = dC / sc, h = dH / sh;
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

}  // namespace tools
