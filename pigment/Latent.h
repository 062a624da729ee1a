// The latent pigment vector: five pigment concentrations and an additive sRGB residual. Colours are
// mixed by averaging latents; the game's recipe colour and the tools build and combine them.
#pragma once

#include <array>

#include "pigment/Model.h"

namespace pigment {

struct Latent {
    static constexpr int Size = PigmentCount + 3;

    // [0..4]: red, yellow, blue, black and white concentrations (PigmentIndex order);
    // [5..7]: the residual added to the mixture's sRGB colour.
    std::array<float, Size> v{};

    Concentrations Pigment() const { return {v[0], v[1], v[2], v[3], v[4]}; }
    Rgb Residual() const { return {v[5], v[6], v[7]}; }

    float& operator[](int i) { return v[i]; }
    float operator[](int i) const { return v[i]; }

    Latent& operator+=(const Latent& o) {
        for (int i = 0; i < Size; ++i) v[i] += o.v[i];
        return *this;
    }
    Latent& operator-=(const Latent& o) {
        for (int i = 0; i < Size; ++i) v[i] -= o.v[i];
        return *this;
    }
    Latent& operator*=(float s) {
        for (float& x : v) x *= s;
        return *this;
    }
    Latent& operator/=(float s) {
        for (float& x : v) x /= s;
        return *this;
    }

    friend Latent operator+(Latent a, const Latent& b) { return a += b; }
    friend Latent operator-(Latent a, const Latent& b) { return a -= b; }
    friend Latent operator*(Latent a, float s) { return a *= s; }
    friend Latent operator*(float s, Latent a) { return a *= s; }
    friend Latent operator/(Latent a, float s) { return a /= s; }
    friend bool operator==(const Latent&, const Latent&) = default;
};

}  // namespace pigment
