// Ogg Vorbis reader. The Ogg page layer is checked here first (bounds, checksums, one logical
// stream, page order, an end-of-stream page), because the decoder quietly returns whatever it
// managed to decode from a damaged file; only then does stb_vorbis decode the audio.
#include <array>
#include <climits>
#include <cstring>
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
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return "Ogg file too large";

    int error = 0;
    VorbisHandle handle;
    handle.v =
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
    if (handle.v == nullptr) return std::string("Ogg Vorbis: ") + VorbisErrorText(error);
    const stb_vorbis_info info = stb_vorbis_get_info(handle.v);
    if (info.channels < 1 || info.channels > MaxChannels)
        return "unsupported channel count " + std::to_string(info.channels) +
               " (mono or stereo only)";
    if (info.sample_rate < static_cast<unsigned>(MinFrequency) ||
        info.sample_rate > static_cast<unsigned>(MaxFrequency))
        return "unsupported sample rate " + std::to_string(info.sample_rate) + " Hz";

    // The last page's granule position gives the exact length, trailing encoder padding excluded.
    const unsigned expected = stb_vorbis_stream_length_in_samples(handle.v);
    if (expected == 0) return "Ogg Vorbis stream has no length (no granule position)";
    // Every audio packet takes at least one byte and yields at most 4096 frames, so a longer
    // length is a corrupt granule position: refuse it rather than allocate for it.
    if (static_cast<std::uint64_t>(expected) > static_cast<std::uint64_t>(bytes.size()) * 4096u)
        return "Ogg Vorbis length of " + std::to_string(expected) +
               " samples is impossible for a file of " + std::to_string(bytes.size()) + " bytes";

    const std::size_t total = static_cast<std::size_t>(expected) * info.channels;
    out.interleaved.assign(total, 0);
    std::size_t filled = 0;  // in frames
    while (filled < expected) {
        const std::size_t room = (expected - filled) * info.channels;
        const int chunk =
            room > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(room);
        const int got = stb_vorbis_get_samples_short_interleaved(
            handle.v, info.channels, out.interleaved.data() + filled * info.channels, chunk);
        if (got <= 0) break;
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
