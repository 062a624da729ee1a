#include "pigment/LutDeltas.h"

#include "pigment/Lut.h"

namespace pigment {
namespace {

static_assert(LutDeltasSize == std::size_t(4) * LutSteps * LutSteps * LutSteps);

// An unchanged value is stored as 128 rather than 0: the web linker cuts every run of zero bytes
// out of the program's data and gives each remaining piece a header of its own, and in a table of
// mostly unchanged values those thousands of headers cost more after gzip than the runs saved.
constexpr int DeltaBias = 128;
constexpr std::size_t PlaneSize = std::size_t(LutSteps) * LutSteps * LutSteps;

}  // namespace

std::vector<std::uint8_t> EncodeLutDeltas(std::span<const std::uint8_t> rgba) {
    if (rgba.size() != std::size_t(LutWidth) * LutHeight * 4) return {};
    std::vector<std::uint8_t> out(LutDeltasSize);
    std::size_t i = 0;
    for (int c = 0; c < 4; ++c) {
        for (int b = 0; b < LutSteps; ++b) {
            for (int g = 0; g < LutSteps; ++g) {
                std::uint8_t previous = 0;
                for (int r = 0; r < LutSteps; ++r) {
                    const std::uint8_t v = rgba[LutTexelOffset(r, g, b) + c];
                    out[i++] = static_cast<std::uint8_t>(v - previous + DeltaBias);
                    previous = v;
                }
            }
        }
    }
    return out;
}

bool DecodeLutDeltas(std::span<const std::uint8_t> deltas, std::vector<std::uint8_t>& rgba,
                     std::string& error) {
    if (deltas.size() != LutDeltasSize) {
        error = "the table holds " + std::to_string(deltas.size()) + " bytes, expected " +
                std::to_string(LutDeltasSize);
        return false;
    }
    std::vector<std::uint8_t> out(std::size_t(LutWidth) * LutHeight * 4);
    for (int c = 0; c < 4; ++c) {
        const std::uint8_t* plane = deltas.data() + c * PlaneSize;
        for (int b = 0; b < LutSteps; ++b) {
            for (int g = 0; g < LutSteps; ++g) {
                const std::uint8_t* row = plane + (std::size_t(b) * LutSteps + g) * LutSteps;
                std::uint8_t* texel = out.data() + LutTexelOffset(0, g, b) + c;
                std::uint8_t v = 0;
                // A red row is one run of texels within its slice's tile.
                for (int r = 0; r < LutSteps; ++r, texel += 4) {
                    v = static_cast<std::uint8_t>(v + row[r] - DeltaBias);
                    *texel = v;
                }
            }
        }
    }
    // Sampling relies on the implied white being non-negative; a table that breaks that is damaged.
    for (std::size_t t = 0; t < out.size(); t += 4) {
        if (out[t] + out[t + 1] + out[t + 2] + out[t + 3] > 255) {
            const std::size_t texel = t / 4;
            error = "texel (" + std::to_string(texel % LutWidth) + ", " +
                    std::to_string(texel / LutWidth) + ") has concentrations summing past 255";
            return false;
        }
    }
    rgba = std::move(out);
    return true;
}

}  // namespace pigment
