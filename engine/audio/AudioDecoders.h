// The file-format decoders behind AudioClip::Decode: a strict WAV parser and an Ogg Vorbis path
// (page checks of our own, then the stb_vorbis decoder). Only AudioClip.cpp calls them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine::audio_detail {

struct DecodedPcm {
    int channels = 0;
    int frequency = 0;
    std::vector<std::int16_t> interleaved;
};

// Each returns an empty string on success, else what is wrong (without the file name).
std::string DecodeWav(std::span<const std::uint8_t> bytes, DecodedPcm& out);
std::string DecodeOggVorbis(std::span<const std::uint8_t> bytes, DecodedPcm& out);

// -1..1 float to 16-bit PCM: out-of-range values clip and NaN becomes silence (converting NaN or
// a huge value to an integer directly would be undefined).
std::int16_t FloatToPcm16(float v);

// Shared limits, so both formats reject the same nonsense.
inline constexpr int MaxChannels = 2;  // what every backend can play (mono or stereo)
inline constexpr int MinFrequency = 1000;
inline constexpr int MaxFrequency = 384000;

}  // namespace engine::audio_detail
