// Colours that mix like paint. The game's recipe colour (bird bodies) and the tools convert sRGB to
// a latent pigment vector, average latents, and convert back; a shader does the same on the GPU
// through content/shaders/include/pigment.glsl and its 3-D lookup table.
//
// The model, in short. Five primary pigments (red, yellow, blue, black, white; Model.h) each
// absorb (K) and scatter (S) light per band of linear-light RGB. A mixture with concentrations p
// reflects, per band, R = KM(sum p_i K_i / sum p_i S_i) (Kubelka–Munk for an opaque layer), which
// is then sRGB-encoded. A colour c is represented by concentrations p (solved offline on a 64^3
// grid, Lut.h: the mixture that makes c, or for colours out of the pigments' reach the one where a
// line from c towards mid grey enters their gamut) and the residual c - M(p). Mixing averages
// (p, residual); converting back gives M(p) + residual, clamped to 0..1. So a single colour
// round-trips exactly while the pigment part makes blue + yellow a green instead of RGB's grey.
#pragma once

#include <span>

#include "pigment/Latent.h"
#include "pigment/Model.h"

namespace pigment {

// sRGB 0..1 per channel; values outside 0..1 are clamped and NaN counts as 0. Samples the shared
// lookup table, which is baked on the first call of the process (see Lut::Shared).
Latent RgbToLatent(float r, float g, float b);
inline Latent RgbToLatent(const Rgb& c) {
    return RgbToLatent(c[0], c[1], c[2]);
}

// The sRGB colour of a latent, clamped to 0..1. Meaningful for weighted averages of RgbToLatent
// results; other vectors are accepted (negative concentrations count as zero) and give some colour.
Rgb LatentToRgb(const Latent& latent);

// Weighted paint mix: sum_i w_i RgbToLatent(c_i) / sum_i w_i, converted back. Weights need not sum
// to 1. Throws std::invalid_argument when the spans differ in length, a weight is negative or not
// finite, or the weights sum to zero (an empty mix included).
Rgb Mix(std::span<const Rgb> colours, std::span<const float> weights);

}  // namespace pigment
