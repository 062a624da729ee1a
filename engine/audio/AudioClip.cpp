/*
 * Turns WAV or Ogg Vorbis bytes, or samples made in code, into clips that share immutable PCM. A
 * clip made from a path holds only its name and path until Prepare runs TryLoad, which reads the
 * file and passes the bytes to Decode. Clips built from samples start out decoded, so Prepare
 * returns at once for them. A failed deferred load leaves empty PCM in place, so pcm() has samples
 * to hand out either way.
 */
#include "engine/audio/AudioClip.h"

#include <iterator>

#include "engine/audio/AudioDecoders.h"
#include "engine/core/FileText.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

bool StartsWith(std::span<const std::uint8_t> bytes, const char* magic, std::size_t n) {
    if (bytes.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (bytes[i] != static_cast<std::uint8_t>(magic[i])) return false;
    return true;
}

// "content/sounds/coin_tick.wav" -> "coin_tick": the name a clip shows in logs and tools.
std::string StemOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = file.find_last_of('.');
    // Only the last extension goes: "a.b.ogg" gives "a.b". A leading dot is kept, so ".wav" stays
    // ".wav" rather than becoming an empty name.
    if (dot != std::string::npos && dot > 0) file.resize(dot);
    return file;
}

std::shared_ptr<const PcmData> MakePcm(std::string name, int channels, int frequency,
                                       std::vector<std::int16_t> interleaved) {
    auto pcm = std::make_shared<PcmData>();
    pcm->name = std::move(name);
    pcm->channels = channels;
    pcm->frequency = frequency;
    pcm->interleaved = std::move(interleaved);
    return pcm;
}

}  // namespace

// Members initialise in declaration order, so _name is copied from the samples before _pcm takes
// the pointer.
AudioClip::AudioClip(std::shared_ptr<const PcmData> pcm)
    : _name(pcm->name), _decoded(true), _pcm(std::move(pcm)) {}

AudioClip::AudioClip(std::string path) : _name(StemOf(path)), _path(std::move(path)) {}

const std::shared_ptr<const PcmData>& AudioClip::pcm() const {
    Prepare();
    return _pcm;
}

void AudioClip::Prepare() const {
    // The acquire load pairs with the release store below: a thread that sees true also sees the
    // finished _pcm and can skip the once_flag.
    if (decoded()) return;
    std::call_once(_decodeOnce, [this] {
        AudioClipResult result = TryLoad(_path);
        if (result.clip) {
            // Shares the temporary clip's samples; they outlive it when `result` goes.
            _pcm = result.clip->_pcm;
        } else {
            Log::Warning("tintwell: audio: %s; playing silence instead", result.error.c_str());
            _pcm = MakePcm(_name, 1, 44100, {});
        }
        _decoded.store(true, std::memory_order_release);
    });
}

// One channel at 44100 Hz keeps the divisors in frames() and length() non-zero, so the length
// comes out as 0.
std::unique_ptr<AudioClip> AudioClip::Silent(std::string name) {
    return std::unique_ptr<AudioClip>(new AudioClip(MakePcm(std::move(name), 1, 44100, {})));
}

// The channel range is tested before the modulo, so zero channels never divides. Five stereo
// samples leave a remainder of 1 and are rejected.
std::unique_ptr<AudioClip> AudioClip::FromSamples(std::string name, int channels, int frequency,
                                                  std::vector<std::int16_t> interleaved) {
    // Code-made clips follow the decoders' rules; a bad call is a programming error, so it gets a
    // silent clip rather than a half-valid one.
    if (channels < 1 || channels > audio_detail::MaxChannels ||
        frequency < audio_detail::MinFrequency || frequency > audio_detail::MaxFrequency ||
        interleaved.size() % static_cast<std::size_t>(channels) != 0) {
        Log::Error("tintwell: audio: clip '%s': invalid samples (%d channels, %d Hz)", name.c_str(),
                   channels, frequency);
        return Silent(std::move(name));
    }
    return std::unique_ptr<AudioClip>(
        new AudioClip(MakePcm(std::move(name), channels, frequency, std::move(interleaved))));
}

AudioClipResult AudioClip::Decode(std::span<const std::uint8_t> bytes, const std::string& source) {
    audio_detail::DecodedPcm pcm;
    std::string error;
    // The content picks the decoder, not the extension. Inputs under four bytes match neither
    // magic.
    if (StartsWith(bytes, "RIFF", 4)) {
        error = audio_detail::DecodeWav(bytes, pcm);
    } else if (StartsWith(bytes, "OggS", 4)) {
        error = audio_detail::DecodeOggVorbis(bytes, pcm);
    } else if (bytes.empty()) {
        error = "empty file";
    } else {
        error = "not a WAV or Ogg Vorbis file (unrecognised header)";
    }
    if (!error.empty()) return {nullptr, source + ": " + error};
    return {std::unique_ptr<AudioClip>(new AudioClip(
                MakePcm(StemOf(source), pcm.channels, pcm.frequency, std::move(pcm.interleaved)))),
            {}};
}

AudioClipResult AudioClip::TryLoad(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    const FileText::Read read = FileText::ReadAll(path, bytes);
    if (read == FileText::Read::CannotOpen) return {nullptr, path + ": cannot open file"};
    if (read == FileText::Read::CannotRead) return {nullptr, path + ": read error"};
    return Decode(bytes, path);
}

std::unique_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    return std::unique_ptr<AudioClip>(new AudioClip(path));
}

}  // namespace engine
