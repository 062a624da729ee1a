// Plays voices through OpenAL: openal-soft on desktop, the browser's built-in OpenAL under
// Emscripten (same API; no loopback there). Audio::Open creates it for the game; tests open a
// loopback device, which mixes into memory instead of a sound card.
//
// Implemented: pitch, gain, loop, start offset and seeking, listener-relative position and
// velocity (panning, Doppler), spread (as a source radius, where AL_EXT_SOURCE_RADIUS exists),
// master gain. Not available: reverse playback (pitch below 0 holds at 0), OpenAL's own distance
// models (attenuation comes in pre-computed through the gain).
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioBackendOpenAL final : public AudioBackend {
public:
    // Opens the named output (null: the system default). On failure returns null and says why in
    // `error`. An output that plays nowhere (openal-soft's "No Output") counts as a failure.
    static std::unique_ptr<AudioBackendOpenAL> Open(const char* deviceName, std::string& error);
    // Opens a loopback device that mixes stereo float samples at `frequency` on demand through
    // Render(). Fails (null + `error`) where ALC_SOFT_loopback is missing.
    static std::unique_ptr<AudioBackendOpenAL> OpenLoopback(int frequency, std::string& error);
    ~AudioBackendOpenAL() override;

    const char* Name() const override { return "openal"; }
    VoiceHandle Play(const AudioClip* clip, double offsetSeconds,
                     const VoiceParams& params) override;
    void Update(VoiceHandle voice, const VoiceParams& params) override;
    void Seek(VoiceHandle voice, double seconds) override;
    void Stop(VoiceHandle voice) override;
    bool IsPlaying(VoiceHandle voice) const override;
    double Time(VoiceHandle voice) const override;
    void SetMasterGain(float gain) override;
    void Advance(double deltaSeconds) override;

    // Loopback only: mixes the next `frames` stereo frames (interleaved floats) into `out`.
    // Returns false on a device that plays to a sound card.
    bool Render(float* out, int frames);
    // How many voices can sound at once.
    int VoiceCapacity() const;

    struct State;  // OpenAL objects; defined in the .cpp so no AL header leaks out

private:
    explicit AudioBackendOpenAL(std::unique_ptr<State> state);
    std::unique_ptr<State> _s;
};

}  // namespace engine
