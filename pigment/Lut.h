// The sRGB -> pigment concentration table: a 64-step grid solved once, quantised to 8 bits and laid
// out exactly as the GPU texture content/textures/pigment_lut.png holds it, and sampled with the
// same trilinear arithmetic as content/shaders/include/pigment.glsl. RgbToLatent
// samples it; the baker tool writes it out; a renderer may upload Rgba() directly instead of
// reading the PNG.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pigment/Model.h"

namespace pigment {

inline constexpr int LutSteps = 64;                          // grid points per channel, at i / 63
inline constexpr int LutTilesPerRow = 8;                     // blue slices as an 8 x 8 mosaic
inline constexpr int LutWidth = LutSteps * LutTilesPerRow;   // 512
inline constexpr int LutHeight = LutSteps * LutTilesPerRow;  // 512

// Texel layout: grid point (r, g, b) (each 0..63) is pixel x = (b % 8) * 64 + r,
// y = (b / 8) * 64 + g, counted from the first row of the image. Channels R, G, B, A: the red,
// yellow, blue and black concentrations times 255; the white is 255 minus their sum. Alpha is data,
// not coverage: upload the bytes as they are (GL_RGBA8, no premultiplying, no sRGB decoding).
inline std::size_t LutTexelOffset(int r, int g, int b) {
    const int x = (b % LutTilesPerRow) * LutSteps + r;
    const int y = (b / LutTilesPerRow) * LutSteps + g;
    return (static_cast<std::size_t>(y) * LutWidth + static_cast<std::size_t>(x)) * 4;
}

class Lut {
public:
    // The table built into the library (decoded on the first call, about half a millisecond), then
    // shared, read-only and thread-safe. Without a built-in table it is solved instead (seconds).
    static const Lut& Shared();

    // Runs the solver over the whole grid (seconds). Deterministic: the same bytes on every call.
    static Lut Bake();

    // Solves one grid point (each 0..63) into its texel; what Bake() writes there.
    static std::array<std::uint8_t, 4> BakeTexel(int r, int g, int b);

    // The stored texel of grid point (r, g, b), each 0..63.
    std::array<std::uint8_t, 4> Texel(int r, int g, int b) const;

    const std::vector<std::uint8_t>& Rgba() const { return _rgba; }  // LutWidth * LutHeight * 4

    // Concentrations of the sRGB colour (r, g, b), each channel clamped to 0..1 (NaN as 0),
    // interpolated trilinearly between the eight surrounding grid points with the same arithmetic
    // as pigment.glsl.
    Concentrations Sample(float r, float g, float b) const;

private:
    std::vector<std::uint8_t> _rgba;
};

}  // namespace pigment
