// A decoded sound: interleaved 16-bit PCM with its rate and channel count, loaded from WAV
// (16-bit PCM or 32-bit float) or Ogg Vorbis. Asset loading and the game's sound assets create
// clips; audio backends upload their samples. A clip never changes after it is decoded.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

// Outcome of decoding: either a clip, or an error naming the file and what is wrong with it.
struct AudioClipResult {
    std::shared_ptr<const AudioClip> clip;  // null when `error` is set
    std::string error;                      // empty on success
};

class AudioClip {
public:
    // Reads and decodes `path`. On any failure (missing, truncated, not audio, unsupported) it
    // prints one line naming the file and the fault to stderr and returns a silent clip named after
    // the file, so a broken sound never stops the game. Never returns null.
    static std::shared_ptr<const AudioClip> Load(const std::string& path);
    // As Load, but hands the error back instead of printing it.
    static AudioClipResult TryLoad(const std::string& path);
    // Decodes a whole file already in memory; `source` names it in error messages.
    static AudioClipResult Decode(std::span<const std::uint8_t> bytes, const std::string& source);

    // A clip with no samples, for sounds that failed to load.
    static std::shared_ptr<const AudioClip> Silent(std::string name);
    // Wraps samples made in code (interleaved, `channels` 1 or 2).
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, int channels,
                                                        int frequency,
                                                        std::vector<std::int16_t> interleaved);

    const std::string& name() const { return _name; }
    int channels() const { return _channels; }                    // 1 or 2
    int frequency() const { return _frequency; }                  // sample frames per second
    int samples() const { return _frames; }                       // length in sample frames
    float length() const { return _length; }                      // length in seconds
    bool IsSilent() const { return _frames == 0; }                // nothing to play
    std::span<const std::int16_t> data() const { return _data; }  // interleaved frames

private:
    AudioClip(std::string name, int channels, int frequency, std::vector<std::int16_t> data);

    std::string _name;
    int _channels = 1;
    int _frequency = 44100;
    int _frames = 0;
    float _length = 0.0f;
    std::vector<std::int16_t> _data;
};

}  // namespace engine
