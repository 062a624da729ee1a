// The interface every audio output implements: voices that play a clip from an offset with a
// pitch, gain and listener-relative placement. AudioSource drives it through Audio::Backend();
// AudioBackendOpenAL plays for real, AudioBackendNull keeps time without sound (and can record).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

// Names a started voice. Handles are generation-checked: once the voice ends, its handle goes
// stale and every call with it is a harmless no-op.
struct VoiceHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  // 0 = no voice
    bool IsValid() const { return generation != 0; }
    friend bool operator==(const VoiceHandle&, const VoiceHandle&) = default;
};

struct AudioVec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    friend bool operator==(const AudioVec3&, const AudioVec3&) = default;
};

// What a voice sounds like right now. Distance attenuation is already folded into `gain` by the
// caller (see AudioSpatial.h), so every backend attenuates the same way.
struct VoiceParams {
    float pitch = 1.0f;  // playback rate; 2 = an octave up and twice as fast. Below 0 holds at 0
    float gain = 1.0f;   // linear, 0..1, before the master gain
    bool loop = false;   // wrap at the end instead of stopping
    // Listener-relative, in the listener's axes (x right, y up, z forward), metres; for panning.
    // (0,0,0) plays centred.
    AudioVec3 position{};
    AudioVec3 velocity{};  // listener-relative metres per second, already scaled by Doppler level
    float spread = 0.0f;   // degrees 0..360: 0 a point source, 180 and more all around the listener
    friend bool operator==(const VoiceParams&, const VoiceParams&) = default;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual const char* Name() const = 0;

    // Starts `clip` at `offsetSeconds` into it. The voice shares the clip's samples, so the clip
    // asset itself need not outlive the call. Returns an invalid handle when there is nothing to
    // play (no clip, a silent clip, an offset at or past the end of a non-looping clip) or no
    // voice is free.
    virtual VoiceHandle Play(const AudioClip* clip, double offsetSeconds,
                             const VoiceParams& params) = 0;
    // Applies new parameters; cheap enough to call every frame.
    virtual void Update(VoiceHandle voice, const VoiceParams& params) = 0;
    // Moves the play position (seconds into the clip).
    virtual void Seek(VoiceHandle voice, double seconds) = 0;
    virtual void Stop(VoiceHandle voice) = 0;
    // False once the voice was stopped or ran off the end of its clip.
    virtual bool IsPlaying(VoiceHandle voice) const = 0;
    // Seconds into the clip; 0 for a voice that is no longer playing.
    virtual double Time(VoiceHandle voice) const = 0;

    // The master output gain, 0..1, applied on top of every voice.
    virtual void SetMasterGain(float gain) = 0;

    // Once per frame with the real (unscaled) frame time: lets a backend without a clock of its
    // own advance its voices and lets every backend reclaim finished ones.
    virtual void Advance(double deltaSeconds) = 0;
};

}  // namespace engine
