// Decodes the lookup table that the build embeds from pigment/lut_deltas.bin. Private to the
// library: Lut::Shared() calls it once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pigment::detail {

// Fills rgba with LutWidth * LutHeight * 4 bytes and returns true, or returns false with a message
// in error (nothing embedded, or the bytes are not a table).
bool DecodeEmbeddedLut(std::vector<std::uint8_t>& rgba, std::string& error);
// False when this build carries no table (the web build): lookups then solve their grid points.
bool HasEmbeddedLut();

}  // namespace pigment::detail
