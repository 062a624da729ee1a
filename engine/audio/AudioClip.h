// A sound asset: 16-bit PCM with its rate and channel count, from WAV (16-bit PCM or 32-bit
// float) or Ogg Vorbis. The asset database creates clips for .wav/.ogg paths; audio sources play
// them. A clip from a file is decoded when something first needs its samples or length, so a
// level's sounds cost its start nothing. The samples never change after decoding and are shared
// with the voices that play them, so a voice stays valid even if its clip asset goes away.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

// The immutable samples behind a clip.
struct PcmData {
    std::string name;  // the clip's name, for messages
    int channels = 1;  // 1 or 2, interleaved
    int frequency = 44100;
    std::vector<std::int16_t> interleaved;
    int frames() const {
        return static_cast<int>(interleaved.size() / static_cast<std::size_t>(channels));
    }
    double length() const { return static_cast<double>(frames()) / frequency; }
};

class AudioClip;

// Outcome of decoding: either a clip, or an error naming the file and what is wrong with it.
struct AudioClipResult {
    std::unique_ptr<AudioClip> clip;  // null when `error` is set
    std::string error;                // empty on success
};

class AudioClip : public Asset {
public:
    // A clip of `path`, read and decoded at the first call that needs its samples or length. On
    // any failure (missing, truncated, not audio, unsupported) that call reports one line naming
    // the file and the fault, and the clip plays as silence, so a broken sound never
    // stops the game. Never returns null.
    static std::unique_ptr<AudioClip> Load(const std::string& path);
    // As Load, but hands the error back instead of printing it.
    static AudioClipResult TryLoad(const std::string& path);
    // Decodes a whole file already in memory; `source` names it in error messages.
    static AudioClipResult Decode(std::span<const std::uint8_t> bytes, const std::string& source);

    // A clip with no samples, for sounds that failed to load.
    static std::unique_ptr<AudioClip> Silent(std::string name);
    // Wraps samples made in code (interleaved, `channels` 1 or 2).
    static std::unique_ptr<AudioClip> FromSamples(std::string name, int channels, int frequency,
                                                  std::vector<std::int16_t> interleaved);

    const std::string& name() const { return _name; }  // known without decoding
    // Each of these decodes a loaded clip first if it has not been yet.
    int channels() const { return Pcm().channels; }                      // 1 or 2
    int frequency() const { return Pcm().frequency; }                    // sample frames per second
    int samples() const { return Pcm().frames(); }                       // length in sample frames
    float length() const { return static_cast<float>(Pcm().length()); }  // in seconds
    bool IsSilent() const { return Pcm().interleaved.empty(); }          // nothing to play
    std::span<const std::int16_t> data() const { return Pcm().interleaved; }  // interleaved
    const std::shared_ptr<const PcmData>& pcm() const;

    // Decodes now (a loaded clip whose samples nobody has asked for yet); any thread may call
    // it, and a clip is decoded, and a broken one reported, once whichever thread asks first.
    void Prepare() const;
    bool decoded() const { return _decoded.load(std::memory_order_acquire); }

private:
    explicit AudioClip(std::shared_ptr<const PcmData> pcm);
    explicit AudioClip(std::string path);
    const PcmData& Pcm() const { return *pcm(); }

    std::string _name;
    std::string _path;  // the file a deferred decode reads
    mutable std::once_flag _decodeOnce;
    mutable std::atomic<bool> _decoded{false};
    mutable std::shared_ptr<const PcmData> _pcm;  // set once, before _decoded
};

}  // namespace engine
