/*
 * Converts sRGB to latents and back so that averaging acts on pigment concentrations. RgbToLatent
 * reads them from the shared table, and LatentToRgb recomposes them. Mix chains the two around a
 * weighted mean.
 */
#include "pigment/Pigment.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "pigment/Lut.h"

namespace pigment {
namespace {

float Unit(float v) {
    // NaN fails the first comparison and so becomes 0.
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

}  // namespace

Latent RgbToLatent(float r, float g, float b) {
    const Rgb c{Unit(r), Unit(g), Unit(b)};
    const Concentrations p = Lut::Shared().Sample(c[0], c[1], c[2]);
    const Rgb m = Compose(p);
    Latent l;
    for (int i = 0; i < PigmentCount; ++i) l.v[i] = p[i];
    // Signed: a channel of 0.50 that composes to 0.53 stores -0.03, which LatentToRgb adds back.
    for (int i = 0; i < 3; ++i) l.v[PigmentCount + i] = c[i] - m[i];
    return l;
}

Rgb LatentToRgb(const Latent& latent) {
    const Rgb m = Compose(latent.Pigment());
    Rgb out;
    for (int i = 0; i < 3; ++i) out[i] = Unit(m[i] + latent.v[PigmentCount + i]);
    return out;
}

Rgb Mix(std::span<const Rgb> colours, std::span<const float> weights) {
    if (colours.size() != weights.size()) {
        throw std::invalid_argument("pigment::Mix: " + std::to_string(colours.size()) +
                                    " colours but " + std::to_string(weights.size()) + " weights");
    }
    Latent sum;
    float total = 0.0f;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const float w = weights[i];
        if (!std::isfinite(w) || w < 0.0f) {
            throw std::invalid_argument("pigment::Mix: weight " + std::to_string(i) + " is " +
                                        std::to_string(w) + "; weights must be finite and >= 0");
        }
        sum += RgbToLatent(colours[i]) * w;
        total += w;
    }
    // No weight is negative here, so only an empty or all-zero list stops before the division.
    if (!(total > 0.0f)) {
        throw std::invalid_argument("pigment::Mix: the weights sum to zero; nothing to mix");
    }
    // Dividing by the total makes weights 1 and 3 act as 0.25 and 0.75.
    return LatentToRgb(sum / total);
}

}  // namespace pigment
