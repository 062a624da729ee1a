/*
 * Unpacks the table bytes compiled into the program through DecodeLutDeltas; a byte count of zero
 * means the build carries none.
 */
#include "pigment/LutEmbedded.h"

#include "pigment/LutDeltas.h"
#include "pigment/LutDeltas.inc"

namespace pigment::detail {

bool DecodeEmbeddedLut(std::vector<std::uint8_t>& rgba, std::string& error) {
    if (LutDeltasBytesSize == 0) {
        error = "no baked table was built in (pigment/lut_deltas.bin missing at configure)";
        return false;
    }
    if (!DecodeLutDeltas(std::span(LutDeltasBytes, LutDeltasBytesSize), rgba, error)) {
        // rgba is still unchanged here: DecodeLutDeltas fills it only after its checks pass.
        error = "pigment/lut_deltas.bin: " + error;
        return false;
    }
    return true;
}

bool HasEmbeddedLut() {
    return LutDeltasBytesSize != 0;
}

}  // namespace pigment::detail
