#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// Sources with a voice, walked once per frame. Sources leave it when their voice ends.
struct AudioStage {
    std::vector<AudioSource*> playing;
    Vector3 lastListenerPosition;
    bool haveListenerPosition = false;
};

void ResetStage();

AudioStage& Stage() {
    return Statics::StateOf<AudioStage>(&ResetStage);
}

void ResetStage() {
    Stage() = AudioStage{};
}

// NaN counts as 0: a broken curve value silences rather than poisons the mix.
float Unit(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

AudioVec3 ToAudio(Vector3 v) {
    return {v.x, v.y, v.z};
}

void Unlist(AudioSource* source) {
    auto& playing = Stage().playing;
    const auto it = std::find(playing.begin(), playing.end(), source);
    // Normal for a source that has no voice, since Play and Stop end the voice unconditionally.
    if (it == playing.end()) return;
    *it = playing.back();  // order does not matter; avoid shifting
    playing.pop_back();
}

}  // namespace

void AudioSource::RegisterStages() {
    // Installing again is a no-op, and hooks outlive resets, so this is cheap to repeat.
    Engine::Install(FrameHook::AudioAdvance, &AudioSource::AdvanceStage);
    Engine::Install(FrameHook::AudioSync, &AudioSource::SyncStage);
}

bool AudioSource::OwnsLiveVoice() const {
    return _voice.IsValid() && _epoch == Audio::BackendEpoch();
}

void AudioSource::EndVoice() {
    if (OwnsLiveVoice()) Audio::Backend().Stop(_voice);
    // _startTime is left alone, so Play can end the old voice and still start where SetTime put
    // it; Stop does the rewinding.
    _voice = {};
    _havePosition = false;
    Unlist(this);
}

// Not a pure query: for a spatial source it stores the position that the next call measures
// movement from, so an extra call within a frame would distort the next velocity.
VoiceParams AudioSource::ComputeParams(Vector3 listenerPosition, Quaternion listenerInverseRotation,
                                       Vector3 listenerVelocity, float deltaSeconds) {
    VoiceParams p;
    p.pitch = std::isfinite(pitch) ? pitch : 1.0f;
    p.gain = Unit(volume);
    p.loop = loop;
    const float blend = Unit(spatialBlend);
    if (blend <= 0.0f) return p;  // flat: centred, unattenuated, no Doppler

    const Vector3 world = transform()->position();
    const Vector3 relative = world - listenerPosition;
    const float attenuation =
        DistanceGain(rolloffMode, relative.Length(), minDistance, maxDistance, customRolloff);
    // Mixes full volume with the attenuated gain: an attenuation of 0.2 at blend 0.5 gives 1 +
    // (0.2 - 1) * 0.5 = 0.6.
    p.gain *= 1.0f + (attenuation - 1.0f) * blend;
    // With OpenAL's distance law off only the direction pans, so scaling by the blend leaves a
    // partly spatial source placed where it is and a blend of 0 centred.
    p.position = ToAudio(listenerInverseRotation * relative * blend);
    if (_havePosition && deltaSeconds > 0.0f) {
        // Moving 0.5 m in a 0.02 s frame is 25 m/s; a listener moving along at the same velocity
        // brings it to 0, so there is no pitch shift.
        const Vector3 velocity = (world - _lastPosition) / deltaSeconds - listenerVelocity;
        const float doppler =
            std::isfinite(dopplerLevel) ? std::clamp(dopplerLevel, 0.0f, 5.0f) : 0.0f;
        p.velocity = ToAudio(listenerInverseRotation * velocity * (doppler * blend));
    }
    p.spread = std::isfinite(spread) ? std::clamp(spread, 0.0f, 360.0f) : 0.0f;
    _lastPosition = world;
    _havePosition = true;
    return p;
}

void AudioSource::Play() {
    RegisterStages();
    // Comes before the checks, so a Play that is then refused still silences the old voice.
    EndVoice();
    if (clip == nullptr || clip->IsSilent() || !isActiveAndEnabled()) return;
    Vector3 listenerPosition;
    Quaternion listenerInverse;
    if (const AudioListener* l = AudioListener::Current()) {
        listenerPosition = l->transform()->position();
        listenerInverse = l->transform()->rotation().Inverse();
    }
    // A frame time of 0 gives no velocity; for a spatial source the call still records the
    // position for the first sync.
    const VoiceParams params = ComputeParams(listenerPosition, listenerInverse, Vector3{}, 0.0f);
    _voice = Audio::Backend().Play(clip, _startTime, params);
    _epoch = Audio::BackendEpoch();
    if (_voice.IsValid()) Stage().playing.push_back(this);
}

void AudioSource::Stop() {
    EndVoice();
    _startTime = 0.0f;
}

bool AudioSource::isPlaying() const {
    return OwnsLiveVoice() && Audio::Backend().IsPlaying(_voice);
}

float AudioSource::time() const {
    if (isPlaying()) return static_cast<float>(Audio::Backend().Time(_voice));
    return _startTime;
}

void AudioSource::SetTime(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f) seconds = 0.0f;
    if (isPlaying())
        Audio::Backend().Seek(_voice, seconds);
    else
        _startTime = seconds;
}

void AudioSource::OnEnable() {
    RegisterStages();
    if (playOnAwake && clip != nullptr) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    // The stage list holds raw pointers, so a destroyed source must not remain in it.
    Stop();
}

void AudioSource::AdvanceStage() {
    Audio::Advance(Time::unscaledDeltaTime);
}

void AudioSource::CarryVoices(const AudioBackend& from, unsigned fromEpoch) {
    // Play() lists the source again, so the walk is over a copy (made once, when a device opens).
    const std::vector<AudioSource*> playing = Stage().playing;
    for (AudioSource* s : playing) {
        if (s->_epoch != fromEpoch || !from.IsPlaying(s->_voice)) continue;
        s->_startTime = static_cast<float>(from.Time(s->_voice));
        s->Play();
    }
}

void AudioSource::SyncStage() {
    AudioStage& stage = Stage();
    Vector3 listenerPosition;
    Quaternion listenerInverse;
    if (const AudioListener* l = AudioListener::Current()) {
        listenerPosition = l->transform()->position();
        listenerInverse = l->transform()->rotation().Inverse();
    }
    const float dt = Time::unscaledDeltaTime;
    Vector3 listenerVelocity;
    if (stage.haveListenerPosition && dt > 0.0f)
        listenerVelocity = (listenerPosition - stage.lastListenerPosition) / dt;
    stage.lastListenerPosition = listenerPosition;
    stage.haveListenerPosition = true;

    AudioBackend& backend = Audio::Backend();
    // Backwards, so a source whose voice ended can be swapped out without skipping another.
    for (std::size_t i = stage.playing.size(); i-- > 0;) {
        AudioSource* s = stage.playing[i];
        // A changed epoch is treated like a finished clip: the source rewinds and is not
        // restarted.
        if (!s->OwnsLiveVoice() || !backend.IsPlaying(s->_voice)) {
            s->_voice = {};
            s->_startTime = 0.0f;  // a finished clip rewinds
            s->_havePosition = false;
            // The source moved into slot i was already visited: with 4 sources and i = 1, slot 3
            // moves to slot 1.
            stage.playing[i] = stage.playing.back();
            stage.playing.pop_back();
            continue;
        }
        backend.Update(s->_voice,
                       s->ComputeParams(listenerPosition, listenerInverse, listenerVelocity, dt));
    }
}

}  // namespace engine
