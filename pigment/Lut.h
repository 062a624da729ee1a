// The sRGB -> pigment concentration table: a 64-step grid solved once, quantised to 8 bits and kept
// as the 2-D mosaic of content/textures/pigment_lut.png (the baker's picture of it), and sampled
// trilinearly. RgbToLatent samples it; the baker tool writes it out; GridConcentrations gives the
// same values in the order of the 3-D texture that content/shaders/include/pigment.glsl samples.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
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
// not coverage: the PNG's bytes are the table as they are (no premultiplying, no sRGB decoding).
inline std::size_t LutTexelOffset(int r, int g, int b) {
    const int x = (b % LutTilesPerRow) * LutSteps + r;
    const int y = (b / LutTilesPerRow) * LutSteps + g;
    return (static_cast<std::size_t>(y) * LutWidth + static_cast<std::size_t>(x)) * 4;
}

class Lut {
public:
    // The table built into the library (decoded on the first call, about half a millisecond), then
    // shared, read-only and thread-safe. A build without one (the web build) gets SolvedOnDemand.
    static const Lut& Shared();

    // A table that holds no texel until a lookup needs it, then solves and keeps it: a few grid
    // points per new colour (tens of microseconds each) instead of a table in the download. Its
    // texels are BakeTexel's, so every lookup equals the baked table's. Thread-safe.
    static Lut SolvedOnDemand();

    // Runs the solver over the whole grid (seconds). Deterministic: the same bytes on every call.
    static Lut Bake();

    // Solves one grid point (each 0..63) into its texel; what Bake() writes there.
    static std::array<std::uint8_t, 4> BakeTexel(int r, int g, int b);

    // The stored texel of grid point (r, g, b), each 0..63.
    std::array<std::uint8_t, 4> Texel(int r, int g, int b) const;

    // LutWidth * LutHeight * 4 (an on-demand table solves every texel first: seconds).
    const std::vector<std::uint8_t>& Rgba() const;

    // The same table as the GPU's 3-D texture takes it (content/shaders/include/pigment.glsl):
    // grid point (r, g, b) at float index ((b * 64 + g) * 64 + r) * 4, its red, yellow, blue and
    // black concentrations as 0..1 (the stored byte / 255). LutSteps^3 * 4 floats, built on each
    // call (about 3 ms with the conversion to half floats), so only a renderer that samples the
    // table pays for it.
    std::vector<float> GridConcentrations() const;

    // Concentrations of the sRGB colour (r, g, b), each channel clamped to 0..1 (NaN as 0),
    // interpolated trilinearly between the eight surrounding grid points, as pigment.glsl's
    // filtered fetch from the 3-D table does.
    Concentrations Sample(float r, float g, float b) const;

    Lut() = default;
    Lut(Lut&& other) noexcept;
    Lut& operator=(Lut&& other) noexcept;

private:
    // On demand: makes sure the texels of grid points r0..r1 x g0..g1 x b0..b1 are solved.
    void Solve(int r0, int r1, int g0, int g1, int b0, int b1) const;

    mutable std::vector<std::uint8_t> _rgba;
    // On-demand tables only: one flag per grid point, set once its texel is solved.
    mutable std::vector<std::uint8_t> _solved;
    bool _onDemand = false;
    mutable std::unique_ptr<std::mutex> _solving;
};

}  // namespace pigment
