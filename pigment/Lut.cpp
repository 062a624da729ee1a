#include "pigment/Lut.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "pigment/LutEmbedded.h"
#include "pigment/Solver.h"

namespace pigment {
namespace {

constexpr int Last = LutSteps - 1;

// 0..1 with NaN mapped to 0, so the float-to-index conversions below are always in range.
float Unit(float v) {
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// Rounds the four stored concentrations to bytes whose sum never exceeds 255, so the implied white
// stays non-negative in every texel and in every interpolation between texels.
void Quantise(const ConcentrationsD& p, std::uint8_t* texel) {
    int q[4];
    int sum = 0;
    for (int i = 0; i < 4; ++i) {
        q[i] = static_cast<int>(std::lround(std::clamp(p[i], 0.0, 1.0) * 255.0));
        sum += q[i];
    }
    while (sum > 255) {
        int largest = 0;
        for (int i = 1; i < 4; ++i) {
            if (q[i] > q[largest]) largest = i;
        }
        --q[largest];
        --sum;
    }
    for (int i = 0; i < 4; ++i) texel[i] = static_cast<std::uint8_t>(q[i]);
}

}  // namespace

Lut::Lut(Lut&& o) noexcept
    : _rgba(std::move(o._rgba)),
      _solved(std::move(o._solved)),
      _onDemand(o._onDemand),
      _solving(std::move(o._solving)) {}

Lut& Lut::operator=(Lut&& o) noexcept {
    _rgba = std::move(o._rgba);
    _solved = std::move(o._solved);
    _onDemand = o._onDemand;
    _solving = std::move(o._solving);
    return *this;
}

Lut Lut::SolvedOnDemand() {
    Lut l;
    l._onDemand = true;
    l._rgba.assign(static_cast<std::size_t>(LutWidth) * LutHeight * 4, 0);
    l._solved.assign(static_cast<std::size_t>(LutSteps) * LutSteps * LutSteps, 0);
    l._solving = std::make_unique<std::mutex>();
    return l;
}

void Lut::Solve(int r0, int r1, int g0, int g1, int b0, int b1) const {
    if (!_onDemand) return;
    std::lock_guard<std::mutex> lock(*_solving);
    for (int b = b0; b <= b1; ++b) {
        for (int g = g0; g <= g1; ++g) {
            for (int r = r0; r <= r1; ++r) {
                std::uint8_t& done =
                    _solved[(static_cast<std::size_t>(b) * LutSteps + g) * LutSteps + r];
                if (done) continue;
                const std::array<std::uint8_t, 4> texel = BakeTexel(r, g, b);
                std::copy(texel.begin(), texel.end(), _rgba.begin() + LutTexelOffset(r, g, b));
                done = 1;
            }
        }
    }
}

const std::vector<std::uint8_t>& Lut::Rgba() const {
    Solve(0, Last, 0, Last, 0, Last);
    return _rgba;
}

const Lut& Lut::Shared() {
    static const Lut lut = [] {
        if (!detail::HasEmbeddedLut()) return SolvedOnDemand();
        Lut l;
        std::string error;
        if (!detail::DecodeEmbeddedLut(l._rgba, error)) {
            // Still correct, only slower to start: the same solver the baker runs.
            std::fprintf(stderr, "pigment: %s; solving the table instead\n", error.c_str());
            l = Bake();
        }
        return l;
    }();
    return lut;
}

std::array<std::uint8_t, 4> Lut::BakeTexel(int r, int g, int b) {
    const std::array<double, 3> target{r / double(Last), g / double(Last), b / double(Last)};
    std::array<std::uint8_t, 4> texel;
    Quantise(SolveConcentrations(target).p, texel.data());
    return texel;
}

Lut Lut::Bake() {
    Lut lut;
    lut._rgba.assign(static_cast<std::size_t>(LutWidth) * LutHeight * 4, 0);
    for (int b = 0; b < LutSteps; ++b) {
        for (int g = 0; g < LutSteps; ++g) {
            for (int r = 0; r < LutSteps; ++r) {
                const std::array<std::uint8_t, 4> texel = BakeTexel(r, g, b);
                std::copy(texel.begin(), texel.end(), lut._rgba.begin() + LutTexelOffset(r, g, b));
            }
        }
    }
    return lut;
}

std::array<std::uint8_t, 4> Lut::Texel(int r, int g, int b) const {
    Solve(r, r, g, g, b, b);
    const std::uint8_t* t = _rgba.data() + LutTexelOffset(r, g, b);
    return {t[0], t[1], t[2], t[3]};
}

std::vector<float> Lut::GridConcentrations() const {
    Solve(0, Last, 0, Last, 0, Last);
    std::vector<float> out(static_cast<std::size_t>(LutSteps) * LutSteps * LutSteps * 4);
    float* o = out.data();
    for (int b = 0; b < LutSteps; ++b) {
        for (int g = 0; g < LutSteps; ++g) {
            // One row of red is 64 consecutive texels of the 2-D mosaic.
            const std::uint8_t* t = _rgba.data() + LutTexelOffset(0, g, b);
            for (int i = 0; i < LutSteps * 4; ++i) *o++ = float(t[i]) * (1.0f / 255.0f);
        }
    }
    return out;
}

Concentrations Lut::Sample(float r, float g, float b) const {
    // Grid coordinates: grid point i sits at texel centre i + 0.5 of its slice's tile.
    const float qr = Unit(r) * float(Last);
    const float qg = Unit(g) * float(Last);
    const float qb = Unit(b) * float(Last);
    const int r0 = static_cast<int>(qr);
    const int g0 = static_cast<int>(qg);
    const int b0 = static_cast<int>(qb);
    const float fr = qr - float(r0);
    const float fg = qg - float(g0);
    const float fb = qb - float(b0);
    // At the top edge the fraction is zero, so the clamped neighbour only guards the read.
    const int r1 = std::min(r0 + 1, Last);
    const int g1 = std::min(g0 + 1, Last);
    const int b1 = std::min(b0 + 1, Last);
    Solve(r0, r1, g0, g1, b0, b1);

    // Trilinear: mix(a, b, t) = a * (1 - t) + b * t along red, green and blue in turn, in float
    // weights, as a texture unit filters the shaders' table. Scaling the texels to 0..1 after
    // interpolating is the same value within a rounding and saves 31 divisions. Written four
    // channels wide so the compiler can use SIMD.
    const std::uint8_t* t = _rgba.data();
    const std::size_t offsets[8] = {LutTexelOffset(r0, g0, b0), LutTexelOffset(r1, g0, b0),
                                    LutTexelOffset(r0, g1, b0), LutTexelOffset(r1, g1, b0),
                                    LutTexelOffset(r0, g0, b1), LutTexelOffset(r1, g0, b1),
                                    LutTexelOffset(r0, g1, b1), LutTexelOffset(r1, g1, b1)};
    float v[8][4];
    for (int k = 0; k < 8; ++k) {
        for (int c = 0; c < 4; ++c) v[k][c] = float(t[offsets[k] + c]);
    }
    float along[4][4];  // after red: (g0,b0), (g1,b0), (g0,b1), (g1,b1)
    for (int k = 0; k < 4; ++k) {
        for (int c = 0; c < 4; ++c) along[k][c] = v[2 * k][c] * (1.0f - fr) + v[2 * k + 1][c] * fr;
    }
    float slice[2][4];
    for (int k = 0; k < 2; ++k) {
        for (int c = 0; c < 4; ++c) {
            slice[k][c] = along[2 * k][c] * (1.0f - fg) + along[2 * k + 1][c] * fg;
        }
    }
    Concentrations p;
    float sum = 0.0f;
    for (int c = 0; c < 4; ++c) {
        p[c] = (slice[0][c] * (1.0f - fb) + slice[1][c] * fb) * (1.0f / 255.0f);
        sum += p[c];
    }
    p[WhiteIndex] = std::max(1.0f - sum, 0.0f);
    return p;
}

}  // namespace pigment
