// Synthesises the game's own sound effects (bird chirp, level-success fanfare, button click, coin
// tick, soft whoosh) and encodes them as WAV or Ogg Vorbis. The sound_synth tool writes them into
// content/sounds/; the audio tests regenerate them to prove the committed files are ours and
// reproducible. Everything here is deterministic: same build, same bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace soundsynth {

enum class Encoding { WavPcm16, OggVorbis };

struct GameSound {
    std::string file;  // file name inside content/sounds/, e.g. "coin_tick.wav"
    Encoding encoding = Encoding::WavPcm16;
    int frequency = 44100;
    std::vector<float> samples;  // mono, -1..1, already quantised to 16-bit steps
};

// The game's sounds, rendered. Cheap (a few milliseconds).
std::vector<GameSound> RenderGameSounds();

// WAV writers for interleaved samples in -1..1 (out-of-range values are clipped).
std::vector<std::uint8_t> EncodeWavPcm16(std::span<const float> interleaved, int channels,
                                         int frequency);
std::vector<std::uint8_t> EncodeWavFloat32(std::span<const float> interleaved, int channels,
                                           int frequency);
// Ogg Vorbis at VBR `quality` (-0.1..1) with a fixed stream serial so output is reproducible.
// Returns an empty vector and sets `error` on failure.
std::vector<std::uint8_t> EncodeOggVorbis(std::span<const float> interleaved, int channels,
                                          int frequency, float quality, std::uint32_t serial,
                                          std::string& error);

// The encoded bytes of one sound, as written to disk.
std::vector<std::uint8_t> EncodeGameSound(const GameSound& sound, std::string& error);

// Renders, encodes and writes every sound into `directory` (which must exist). Returns false and
// sets `error` naming the file on the first failure.
bool WriteGameSounds(const std::string& directory, std::string& error);

}  // namespace soundsynth
