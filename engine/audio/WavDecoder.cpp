// RIFF/WAVE reader. Every length in the file is checked against the bytes actually present before
// it is used, so a truncated or lying header yields an error message, never an out-of-bounds read.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/audio/AudioDecoders.h"

namespace engine::audio_detail {

namespace {

constexpr std::uint16_t FormatPcm = 1;
constexpr std::uint16_t FormatFloat = 3;
constexpr std::uint16_t FormatExtensible = 0xFFFE;

// Builds the value from little-endian bytes, whatever the host's byte order or the pointer's
// alignment: 0x34 0x12 becomes 0x1234.
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const std::uint8_t* p) {
    // Widened to unsigned first, because a byte promoted to int and shifted by 24 could reach the
    // sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::string ChunkName(const std::uint8_t* p) {
    std::string name;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>(p[i]);
        // Keeps error messages printable when the name is damaged: the bytes 'a', 'b', 0x01, 'c'
        // show as 'ab?c'.
        name += (c >= 32 && c < 127) ? c : '?';
    }
    return "'" + name + "'";
}

struct Format {
    std::uint16_t tag = 0;
    int channels = 0;
    int frequency = 0;
    int blockAlign = 0;
    int bits = 0;
};

// The caller must already have checked that size bytes exist at p. On an error f may be partly
// filled.
std::string ParseFormat(const std::uint8_t* p, std::uint32_t size, Format& f) {
    if (size < 16) return "fmt chunk is " + std::to_string(size) + " bytes, needs at least 16";
    f.tag = U16(p);
    f.channels = U16(p + 2);
    // Stays unsigned until the range check, so a huge rate cannot turn negative in an int.
    const std::uint32_t rate = U32(p + 4);
    f.blockAlign = U16(p + 12);
    f.bits = U16(p + 14);
    if (f.tag == FormatExtensible) {
        // The real format hides in the first two bytes of the sub-format GUID.
        if (size < 40)
            return "extensible fmt chunk is " + std::to_string(size) + " bytes, needs 40";
        static constexpr std::uint8_t GuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                      0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        // Compares GUID bytes 2 to 15, at offsets 26 to 39, which is why 40 bytes are required.
        if (std::memcmp(p + 26, GuidTail, sizeof GuidTail) != 0)
            return "extensible fmt chunk has an unknown sub-format";
        f.tag = U16(p + 24);
    }
    // Runs after the extensible tag has been replaced, so both header forms must pass the same
    // test.
    if (!((f.tag == FormatPcm && f.bits == 16) || (f.tag == FormatFloat && f.bits == 32)))
        return "unsupported WAV encoding (format " + std::to_string(f.tag) + ", " +
               std::to_string(f.bits) + " bits); supported are 16-bit PCM and 32-bit float";
    if (f.channels < 1 || f.channels > MaxChannels)
        return "unsupported channel count " + std::to_string(f.channels) + " (mono or stereo only)";
    if (rate < static_cast<std::uint32_t>(MinFrequency) ||
        rate > static_cast<std::uint32_t>(MaxFrequency))
        return "unsupported sample rate " + std::to_string(rate) + " Hz";
    f.frequency = static_cast<int>(rate);
    // 16-bit stereo needs 2 * 16 / 8 = 4. Passing this also guarantees a nonzero block align,
    // which DecodeWav divides by.
    if (f.blockAlign != f.channels * f.bits / 8)
        return "block align " + std::to_string(f.blockAlign) + " does not match " +
               std::to_string(f.channels) + " channels of " + std::to_string(f.bits) + " bits";
    return {};
}

}  // namespace

std::int16_t FloatToPcm16(float v) {
    // Must be tested on its own, as NaN compares false in both clamps below.
    if (!(v == v)) return 0;  // NaN
    if (v > 1.0f) v = 1.0f;
    if (v < -1.0f) v = -1.0f;
    // Scaling by 32767 on both sides maps -1 to -32767, so -32768 is never produced; 0.25 gives
    // 8191.75, which rounds to 8192.
    return static_cast<std::int16_t>(std::lrintf(v * 32767.0f));
}

// Walks all chunks first and converts afterwards, so fmt and data may come in either order and
// damage behind the data still rejects the file. out is written only after every check has passed.
std::string DecodeWav(std::span<const std::uint8_t> bytes, DecodedPcm& out) {
    const std::size_t size = bytes.size();
    if (size < 12) return "truncated WAV header (" + std::to_string(size) + " bytes)";
    const std::uint8_t* base = bytes.data();
    if (std::memcmp(base + 8, "WAVE", 4) != 0) return "RIFF file is not WAVE audio";
    // Writers disagree on the RIFF size; trust it only to shorten the file, never to lengthen it.
    const std::uint64_t riffEnd = 8ull + U32(base + 4);
    if (riffEnd > size)
        return "truncated WAV file: header declares " + std::to_string(riffEnd) +
               " bytes, file has " + std::to_string(size);
    // A declared end below 12 skips the loop and is reported as a missing fmt chunk.
    const std::size_t end = static_cast<std::size_t>(riffEnd);

    Format format;
    bool haveFormat = false;
    const std::uint8_t* data = nullptr;
    std::uint32_t dataSize = 0;
    std::size_t pos = 12;
    // An odd-sized last chunk without its pad byte leaves pos at end + 1, so this must stay a
    // less-than test or end - pos would wrap around.
    while (pos < end) {
        if (end - pos < 8) return "truncated chunk header at byte " + std::to_string(pos);
        const std::uint8_t* chunk = base + pos;
        const std::uint32_t chunkSize = U32(chunk + 4);
        // Compares with the remaining bytes instead of adding to pos, so a huge size cannot
        // overflow; the check above keeps the subtraction from going below zero.
        if (chunkSize > end - pos - 8)
            return "truncated " + ChunkName(chunk) + " chunk at byte " + std::to_string(pos) +
                   ": declares " + std::to_string(chunkSize) + " bytes, " +
                   std::to_string(end - pos - 8) + " remain";
        // The first fmt and the first data chunk win; repeats and unknown chunks are stepped over.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
            if (std::string e = ParseFormat(chunk + 8, chunkSize, format); !e.empty()) return e;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && data == nullptr) {
            // Points into the caller's bytes; nothing is copied until the conversion below.
            data = chunk + 8;
            dataSize = chunkSize;
        }
        // Chunks are padded to even sizes; a missing final pad byte is harmless.
        pos += 8 + static_cast<std::size_t>(chunkSize) + (chunkSize & 1u);
    }
    if (!haveFormat) return "WAV file has no fmt chunk";
    if (data == nullptr) return "WAV file has no data chunk";
    if (dataSize % static_cast<std::uint32_t>(format.blockAlign) != 0)
        return "data chunk of " + std::to_string(dataSize) + " bytes is not a whole number of " +
               std::to_string(format.blockAlign) + "-byte frames";

    // Counts samples across all channels, not frames: 12 bytes of 16-bit stereo are 6 samples in 3
    // frames. An empty data chunk gives 0 and succeeds.
    const std::size_t count = dataSize / (static_cast<std::uint32_t>(format.bits) / 8);
    out.channels = format.channels;
    out.frequency = format.frequency;
    out.interleaved.resize(count);
    if (format.bits == 16) {
        for (std::size_t i = 0; i < count; ++i)
            out.interleaved[i] = static_cast<std::int16_t>(U16(data + 2 * i));
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t raw = U32(data + 4 * i);
            float v;
            // Copies the bit pattern, since a cast would convert the integer's numeric value
            // instead.
            std::memcpy(&v, &raw, sizeof v);
            out.interleaved[i] = FloatToPcm16(v);
        }
    }
    return {};
}

}  // namespace engine::audio_detail
