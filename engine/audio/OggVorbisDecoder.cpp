// Ogg Vorbis reader. The Ogg page layer is checked here first (bounds, checksums, one logical
// stream, page order, an end-of-stream page), because the decoder quietly returns whatever it
// managed to decode from a damaged file; only then does stb_vorbis decode the audio.
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "engine/audio/AudioDecoders.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine::audio_detail {

namespace {

constexpr std::size_t PageHeaderSize = 27;
constexpr std::uint8_t FlagFirstPage = 0x02;
constexpr std::uint8_t FlagLastPage = 0x04;

// CRC-32 of Ogg pages: polynomial 0x04C11DB7, not reflected, zero start, no final xor.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : (r << 1);
        table[i] = r;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> CrcTable = MakeCrcTable();

std::uint32_t PageCrc(const std::uint8_t* page, std::size_t size) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // The stored checksum counts as zero while it is computed.
        const std::uint8_t byte = (i >= 22 && i < 26) ? 0 : page[i];
        crc = (crc << 8) ^ CrcTable[((crc >> 24) ^ byte) & 0xFFu];
    }
    return crc;
}

std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::string CheckPages(std::span<const std::uint8_t> bytes) {
    const std::uint8_t* base = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t pos = 0;
    std::uint32_t serial = 0;
    std::uint32_t expectedSequence = 0;
    while (pos < size) {
        const std::string where = " at byte " + std::to_string(pos);
        if (size - pos < PageHeaderSize) return "truncated Ogg page header" + where;
        const std::uint8_t* page = base + pos;
        if (std::memcmp(page, "OggS", 4) != 0) return "no Ogg page" + where + " (corrupt stream)";
        if (page[4] != 0) return "unsupported Ogg version " + std::to_string(page[4]) + where;
        const std::uint8_t flags = page[5];
        const std::size_t segments = page[26];
        if (size - pos - PageHeaderSize < segments) return "truncated Ogg page" + where;
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) body += page[PageHeaderSize + i];
        const std::size_t pageSize = PageHeaderSize + segments + body;
        if (size - pos < pageSize)
            return "truncated Ogg page" + where + ": needs " + std::to_string(pageSize) +
                   " bytes, " + std::to_string(size - pos) + " remain";
        if (PageCrc(page, pageSize) != U32(page + 22)) return "Ogg page checksum mismatch" + where;
        const bool first = pos == 0;
        if (first != ((flags & FlagFirstPage) != 0))
            return first ? "first Ogg page is not a stream start"
                         : "chained or multiplexed Ogg streams are not supported (second stream" +
                               where + ")";
        if (first) serial = U32(page + 14);
        if (U32(page + 14) != serial)
            return "multiplexed Ogg streams are not supported (second stream" + where + ")";
        if (U32(page + 18) != expectedSequence)
            return "Ogg page missing before byte " + std::to_string(pos) +
                   " (sequence jumps from " + std::to_string(expectedSequence) + " to " +
                   std::to_string(U32(page + 18)) + ")";
        ++expectedSequence;
        pos += pageSize;
        if (flags & FlagLastPage) {
            if (pos != size)
                return "unexpected data after the end of the Ogg stream at byte " +
                       std::to_string(pos);
            return {};
        }
    }
    return "truncated Ogg stream: no end-of-stream page after " + std::to_string(expectedSequence) +
           " pages";
}

// Reassembles the stream's first two packets from the page segments (a packet ends at the first
// lacing value below 255). The pages were already checked by CheckPages.
bool FirstTwoPackets(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t> (&packets)[2]) {
    std::size_t index = 0;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::uint8_t* page = bytes.data() + pos;
        const std::size_t segments = page[26];
        const std::uint8_t* body = page + PageHeaderSize + segments;
        std::size_t offset = 0;
        for (std::size_t i = 0; i < segments; ++i) {
            const std::size_t lace = page[PageHeaderSize + i];
            packets[index].insert(packets[index].end(), body + offset, body + offset + lace);
            offset += lace;
            if (lace < 255 && ++index == 2) return true;
        }
        pos += PageHeaderSize + segments + offset;
    }
    return false;
}

bool IsVorbisHeader(const std::vector<std::uint8_t>& packet, std::uint8_t type) {
    return packet.size() >= 7 && packet[0] == type &&
           std::memcmp(packet.data() + 1, "vorbis", 6) == 0;
}

// The identification and comment headers are checked here: the first tells a Vorbis stream from
// other Ogg audio, and the decoder trusts the second's length fields and would write past its
// buffers on a damaged one.
std::string CheckHeaders(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> packets[2];
    const bool complete = FirstTwoPackets(bytes, packets);
    if (!IsVorbisHeader(packets[0], 1)) return "Ogg stream is not Vorbis audio";
    if (!complete) return "Ogg Vorbis stream ends before its comment header";
    const std::vector<std::uint8_t>& packet = packets[1];
    if (!IsVorbisHeader(packet, 3)) return "Ogg Vorbis: second packet is not a comment header";
    const std::size_t size = packet.size();
    std::size_t at = 7;
    // Reads a length and checks that it fits in what is left of the packet.
    auto length = [&](std::size_t unit) {
        if (size - at < 4) return false;
        const std::uint64_t n = U32(packet.data() + at);
        at += 4;
        if (n > (size - at) / unit) return false;
        if (unit == 1) at += static_cast<std::size_t>(n);
        return true;
    };
    const char* damaged = "Ogg Vorbis: comment header is damaged";
    if (!length(1)) return damaged;  // vendor string
    if (size - at < 4) return damaged;
    const std::uint32_t count = U32(packet.data() + at);
    if (!length(4)) return damaged;  // the count, at least 4 bytes per comment to follow
    for (std::uint32_t i = 0; i < count; ++i)
        if (!length(1)) return damaged;
    return {};
}

const char* VorbisErrorText(int code) {
    switch (code) {
        case VORBIS_outofmem:
            return "out of memory";
        case VORBIS_feature_not_supported:
            return "uses an unsupported feature (floor 0)";
        case VORBIS_too_many_channels:
            return "too many channels";
        case VORBIS_unexpected_eof:
            return "stream ends early";
        case VORBIS_invalid_setup:
            return "invalid setup header";
        case VORBIS_invalid_stream:
            return "invalid audio packet";
        case VORBIS_invalid_first_page:
            return "first page is not a Vorbis identification header";
        case VORBIS_bad_packet_type:
            return "not a Vorbis stream (bad packet type)";
        case VORBIS_ogg_skeleton_not_supported:
            return "Ogg Skeleton streams are not supported";
        default:
            return "malformed stream";
    }
}

// Closes the decoder on every return path.
struct VorbisHandle {
    stb_vorbis* v = nullptr;
    ~VorbisHandle() {
        if (v != nullptr) stb_vorbis_close(v);
    }
};

}  // namespace

std::string DecodeOggVorbis(std::span<const std::uint8_t> bytes, DecodedPcm& out) {
    if (std::string e = CheckPages(bytes); !e.empty()) return e;
    if (std::string e = CheckHeaders(bytes); !e.empty()) return e;
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return "Ogg file too large";

    // The decoder allocates from an arena of ours: a damaged header that asks for absurd amounts
    // of memory then fails cleanly at the arena's end instead of reaching malloc. Real files need
    // well under the first size; doubling covers unusual encoders up to a hard cap.
    constexpr std::size_t FirstArena = std::size_t{1} << 20;
    constexpr std::size_t MaxArena = std::size_t{64} << 20;
    std::unique_ptr<char[]> arena;  // declared before the handle: it must outlive it
    VorbisHandle handle;
    int error = 0;
    for (std::size_t size = FirstArena;; size *= 2) {
        arena.reset(new char[size]);
        stb_vorbis_alloc alloc{arena.get(), static_cast<int>(size)};
        handle.v =
            stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, &alloc);
        if (handle.v != nullptr || error != VORBIS_outofmem || size >= MaxArena) break;
    }
    if (handle.v == nullptr) return std::string("Ogg Vorbis: ") + VorbisErrorText(error);
    const stb_vorbis_info info = stb_vorbis_get_info(handle.v);
    if (info.channels < 1 || info.channels > MaxChannels)
        return "unsupported channel count " + std::to_string(info.channels) +
               " (mono or stereo only)";
    if (info.sample_rate < static_cast<unsigned>(MinFrequency) ||
        info.sample_rate > static_cast<unsigned>(MaxFrequency))
        return "unsupported sample rate " + std::to_string(info.sample_rate) + " Hz";

    // The last page's granule position gives the exact length, trailing encoder padding excluded.
    const std::size_t expected = stb_vorbis_stream_length_in_samples(handle.v);
    if (expected == 0) return "Ogg Vorbis stream has no length (no granule position)";

    // Decoded as floats and converted here, with clamping, because a damaged packet can decode
    // to values far outside -1..1. The output grows with what actually decodes rather than being
    // sized from the (untrusted) length up front.
    const auto channels = static_cast<std::size_t>(info.channels);
    constexpr std::size_t ChunkFrames = 4096;
    std::vector<float> chunk(ChunkFrames * channels);
    out.interleaved.clear();
    // Reserve for the stated length, but never more than a few seconds' worth on its say-so.
    out.interleaved.reserve(std::min(expected, std::size_t{1} << 20) * channels);
    std::size_t filled = 0;  // in frames
    while (filled < expected) {
        const std::size_t want = std::min(ChunkFrames, expected - filled);
        const int got = stb_vorbis_get_samples_float_interleaved(
            handle.v, info.channels, chunk.data(), static_cast<int>(want * channels));
        if (got <= 0) break;
        const std::size_t base = out.interleaved.size();
        out.interleaved.resize(base + static_cast<std::size_t>(got) * channels);
        for (std::size_t i = 0; i < static_cast<std::size_t>(got) * channels; ++i)
            out.interleaved[base + i] = FloatToPcm16(chunk[i]);
        filled += static_cast<std::size_t>(got);
    }
    if (filled < expected)
        return "Ogg Vorbis audio ends early: decoded " + std::to_string(filled) + " of " +
               std::to_string(expected) + " samples (" +
               VorbisErrorText(stb_vorbis_get_error(handle.v)) + ")";
    out.channels = info.channels;
    out.frequency = static_cast<int>(info.sample_rate);
    return {};
}

}  // namespace engine::audio_detail
