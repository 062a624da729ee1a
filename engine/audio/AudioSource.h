// A sound emitter on a scene object: plays its clip from `time` with its pitch, volume and loop,
// placed in 3D by its transform when `spatialBlend` is above 0. Game code (sound assets,
// settings) sets the fields and calls Play/Stop; field changes reach the playing voice at the end
// of the same frame (the audio stage after LateUpdate). Disabling or destroying it stops it.
#pragma once

#include <array>
#include <vector>

#include "engine/assets/Fields.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSpatial.h"
#include "engine/core/Component.h"

namespace engine {

template <>
struct EnumNames<AudioRolloffMode> {
    static constexpr std::array names{"Logarithmic", "Linear", "Custom"};
};

class AudioSource : public Component {
public:
    AudioClip* clip = nullptr;  // the sound; a source without one plays nothing
    bool playOnAwake = true;    // Play() whenever the component becomes enabled
    bool loop = false;          // wrap at the end instead of stopping
    float pitch = 1.0f;         // playback rate (2 = octave up, twice as fast); <0 holds
    float volume = 1.0f;        // 0..1
    float spatialBlend = 0.0f;  // 0 plays flat (2D); 1 places it at this object (3D)
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;  // distance law in 3D
    float minDistance = 1.0f;    // metres within which it plays at full volume
    float maxDistance = 500.0f;  // metres beyond which attenuation stops changing
    float dopplerLevel = 1.0f;   // 0..5 scale of the pitch shift from movement
    float spread = 0.0f;         // degrees 0..360; 0 is a point, 180+ surrounds the listener
    std::vector<RolloffKey> customRolloff = {{0.0f, 1.0f}, {1.0f, 0.0f}};  // Custom law

    // Starts the clip at `time()` seconds (restarting it if it already plays). Does nothing
    // without a clip, with a silent clip, or while the component is not active and enabled.
    void Play();
    // Stops and rewinds to 0.
    void Stop();
    bool isPlaying() const;
    // Seconds into the clip: the live play position while playing, else where Play will start.
    float time() const;
    void SetTime(float seconds);

    template <class F>
    void Fields(F& f) {
        f("clip", clip);
        f("playOnAwake", playOnAwake);
        f("loop", loop);
        f("pitch", pitch);
        f("volume", volume);
        f("spatialBlend", spatialBlend);
        f("rolloffMode", rolloffMode);
        f("minDistance", minDistance);
        f("maxDistance", maxDistance);
        f("dopplerLevel", dopplerLevel);
        f("spread", spread);
        f("customRolloff", customRolloff);
    }

    // The voice's parameters as they stand, for the given listener pose (world position, inverse
    // world rotation, world velocity) and frame time. Used by the audio stage; public for tests.
    VoiceParams ComputeParams(Vector3 listenerPosition, Quaternion listenerInverseRotation,
                              Vector3 listenerVelocity, float deltaSeconds);

    // The frame stages of the audio module: advance the backend at the start of a frame, push
    // source changes after LateUpdate. RegisterStages adds them to the frame loop (idempotent;
    // RegisterAudioTypes and the first Play/OnEnable call it).
    static void RegisterStages();
    static void AdvanceStage();
    static void SyncStage();
    // The output changed from `from` (still alive, its epoch `fromEpoch`) to the current one:
    // every source whose voice still plays there plays on the current output from the same
    // point. Audio calls it when a device replaces the silent stand-in of the start.
    static void CarryVoices(const AudioBackend& from, unsigned fromEpoch);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool OwnsLiveVoice() const;
    void EndVoice();

    VoiceHandle _voice;
    unsigned _epoch = 0;      // Audio::BackendEpoch() when _voice was started
    float _startTime = 0.0f;  // where the next Play starts
    Vector3 _lastPosition;    // for the Doppler velocity
    bool _havePosition = false;
};

}  // namespace engine
