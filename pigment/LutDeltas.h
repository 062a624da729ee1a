// The lookup table's compact form, the one built into the library and written next to the PNG by
// tools/pigment_lut. Each concentration is stored as its difference from the previous grid point
// along red, so the table's smooth runs become runs of small, repeating bytes that the web
// server's gzip or brotli compress to under half of the PNG, which deflate already filled.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pigment {

// Four planes (red, yellow, blue, black concentration bytes), each LutSteps^3 bytes ordered by
// blue, then green, then red (fastest). Each byte is the value minus the previous value along its
// red row (0 before the first), plus 128, modulo 256.
inline constexpr std::size_t LutDeltasSize = std::size_t(4) * 64 * 64 * 64;

// rgba: LutWidth * LutHeight * 4 bytes in the texture layout of Lut.h.
std::vector<std::uint8_t> EncodeLutDeltas(std::span<const std::uint8_t> rgba);

// Fills rgba (texture layout) and returns true, or returns false with the reason in error when
// deltas is not LutDeltasSize bytes or a texel's concentrations sum past 255.
bool DecodeLutDeltas(std::span<const std::uint8_t> deltas, std::vector<std::uint8_t>& rgba,
                     std::string& error);

}  // namespace pigment
