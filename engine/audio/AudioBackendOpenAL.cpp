/*
 * Plays clips through a fixed pool of OpenAL sources created when the device opens. Open and
 * OpenLoopback both go through Prepare, which builds the State that the other methods share. Play
 * claims a free slot, attaches the clip's cached buffer and returns the slot index with a fresh
 * generation; later calls look the voice up by that pair and do nothing when it is stale. Finished
 * voices are released by Advance, or by Play when it needs their slot. Methods that talk to OpenAL
 * make this backend's context current first.
 */
#include "engine/audio/AudioBackendOpenAL.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Enough for any burst of overlapping one-shots the game makes; openal-soft offers 256.
constexpr int WantedVoices = 64;

// The two extensions we use, declared here rather than taken from alext.h, which not every OpenAL
// ships (the browser's does not need it). Values as the extensions define them.
// ALC_SOFT_loopback:
constexpr ALCint FormatChannelsSoft = 0x1990;
constexpr ALCint FormatTypeSoft = 0x1991;
constexpr ALCenum StereoSoft = 0x1501;
constexpr ALCenum FloatSoft = 0x1406;
using LoopbackOpenDeviceFn = ALCdevice*(ALC_APIENTRY*)(const ALCchar*);
using IsRenderFormatSupportedFn = ALCboolean(ALC_APIENTRY*)(ALCdevice*, ALCsizei, ALCenum, ALCenum);
using RenderSamplesFn = void(ALC_APIENTRY*)(ALCdevice*, ALCvoid*, ALCsizei);
// ALC_SOFT_HRTF:
constexpr ALCint HrtfSoft = 0x1992;
// AL_EXT_SOURCE_RADIUS:
constexpr ALenum SourceRadius = 0x1031;

// One pooled source and the voice now on it. The source lasts as long as the backend, while the
// other fields change with each voice. Generation 0 means the slot has not yet played anything.
struct Slot {
    ALuint source = 0;
    std::uint32_t generation = 0;
    bool active = false;
    std::shared_ptr<const PcmData> pcm;  // keeps the buffer's samples alive while it plays
    VoiceParams params;
};

// Gives null when the function is not available, so callers must check before calling it.
template <class Fn>
Fn LoadAlcFunction(ALCdevice* device, const char* name) {
    void* p = alcGetProcAddress(device, name);
    Fn fn = nullptr;
    static_assert(sizeof fn == sizeof p);
    std::memcpy(&fn, &p, sizeof fn);  // object-to-function pointer, as the extension API requires
    return fn;
}

// Zero, negative, infinite and NaN pitches all become 0.
float SafePitch(float pitch) {
    return std::isfinite(pitch) && pitch > 0.0f ? pitch : 0.0f;
}
// The finite test comes first because clamp would let NaN through. Infinity therefore gives 0, not
// 1, while a finite 3 gives 1.
float SafeGain(float gain) {
    return std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f;
}
float SafeCoord(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

}  // namespace

// Holds the device, its context and everything created in it. The slots vector is filled once in
// Prepare and does not grow afterwards, so a slot's index stays good as part of a handle.
struct AudioBackendOpenAL::State {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    bool hasSourceRadius = false;
    RenderSamplesFn renderSamples = nullptr;
    std::vector<Slot> slots;
    // Uploaded clips. Keyed by ownership rather than address: an expired entry still holds the
    // control block, so a new clip can never alias a stale buffer.
    std::map<std::weak_ptr<const PcmData>, ALuint, std::owner_less<>> buffers;
    // Starts at 1 because generation 0 marks an invalid handle.
    std::uint32_t nextGeneration = 1;
    bool warnedFull = false;

    // OpenAL calls act on whichever context is current, and another backend may have changed it.
    // The comparison avoids a needless switch.
    void MakeCurrent() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }
    // A handle matches only while its own voice holds the slot. If slot 3 was started as
    // generation 5 and later reused as 9, the handle {3, 5} finds nothing. The range check also
    // covers handles issued by a backend with more slots.
    Slot* Find(VoiceHandle voice) {
        if (!voice.IsValid() || voice.slot >= slots.size()) return nullptr;
        Slot& s = slots[voice.slot];
        return s.active && s.generation == voice.generation ? &s : nullptr;
    }
    // Detaching the buffer matters as much as stopping: OpenAL refuses to delete a buffer that is
    // still attached to a source, and BufferFor deletes those whose samples have expired. The
    // generation stays as it was, since clearing active is enough to make the handle stale.
    void Release(Slot& s) {
        alSourceStop(s.source);
        alSourcei(s.source, AL_BUFFER, 0);
        s.active = false;
        s.pcm.reset();
    }
    // Sends OpenAL only the values that changed, which keeps per-frame updates cheap. Pass force
    // for a new voice: the slot's params and the source's settings are then left over from the
    // previous one and prove nothing.
    void Apply(Slot& s, const VoiceParams& p, bool force) {
        const VoiceParams& old = s.params;
        if (force || p.pitch != old.pitch) alSourcef(s.source, AL_PITCH, SafePitch(p.pitch));
        if (force || p.gain != old.gain) alSourcef(s.source, AL_GAIN, SafeGain(p.gain));
        if (force || p.loop != old.loop)
            alSourcei(s.source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        // Our forward is +z, OpenAL's is -z.
        if (force || p.position != old.position)
            alSource3f(s.source, AL_POSITION, SafeCoord(p.position.x), SafeCoord(p.position.y),
                       -SafeCoord(p.position.z));
        if (force || p.velocity != old.velocity)
            alSource3f(s.source, AL_VELOCITY, SafeCoord(p.velocity.x), SafeCoord(p.velocity.y),
                       -SafeCoord(p.velocity.z));
        // The radius depends on distance as well as spread, so a move alone must refresh it.
        if (hasSourceRadius && (force || p.spread != old.spread || p.position != old.position)) {
            // A radius as wide as the distance surrounds the listener, which is what a spread of
            // 180 degrees or more means; below that the source widens with the angle.
            const float distance = std::hypot(SafeCoord(p.position.x), SafeCoord(p.position.y),
                                              SafeCoord(p.position.z));
            // Half the spread, in radians. Anything above 180 degrees is treated as 180, since the
            // sine would fall again past that point and narrow the source.
            const float half = std::clamp(std::isfinite(p.spread) ? p.spread : 0.0f, 0.0f, 180.0f) *
                               0.5f * std::numbers::pi_v<float> / 180.0f;
            // At distance 4, a spread of 60 gives a half angle of 30 degrees and a radius of 2; a
            // spread of 180 gives 4, the full distance.
            alSourcef(s.source, SourceRadius, distance * std::sin(half));
        }
        // Stored last because old refers to this same object; an earlier copy would make every
        // comparison above come out equal.
        s.params = p;
    }
    // Returns the buffer for these samples, uploading them on first use, or 0 when OpenAL refuses
    // them. A refusal is not cached, so the next Play tries and logs again. The map holds only
    // weak references and does not keep a clip's samples alive.
    ALuint BufferFor(const std::shared_ptr<const PcmData>& pcm) {
        if (auto it = buffers.find(pcm); it != buffers.end()) return it->second;
        // Drop buffers of clips nobody holds any more before adding one; no voice can be using
        // them because an active voice keeps its samples alive.
        for (auto it = buffers.begin(); it != buffers.end();) {
            if (it->first.expired()) {
                alDeleteBuffers(1, &it->second);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
        // Clears any error left by earlier calls, so that the check below speaks only for this
        // upload.
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, pcm->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                     pcm->interleaved.data(),
                     static_cast<ALsizei>(pcm->interleaved.size() * sizeof(std::int16_t)),
                     pcm->frequency);
        if (const ALenum e = alGetError(); e != AL_NO_ERROR) {
            Log::Error("tintwell: audio: OpenAL refused clip '%s' (%s)", pcm->name.c_str(),
                       alGetString(e));
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        buffers.emplace(pcm, buffer);
        return buffer;
    }
};

namespace {

// Takes over the device: each failure path closes it, so callers simply return. On success the new
// context is left current and the State owns both.
std::unique_ptr<AudioBackendOpenAL::State> Prepare(ALCdevice* device, const ALCint* attributes,
                                                   bool loopback, std::string& error) {
    auto s = std::make_unique<AudioBackendOpenAL::State>();
    s->device = device;
    s->loopback = loopback;
    s->context = alcCreateContext(device, attributes);
    if (s->context == nullptr || alcMakeContextCurrent(s->context) == ALC_FALSE) {
        error = "OpenAL could not create a context on the audio device";
        if (s->context != nullptr) alcDestroyContext(s->context);
        alcCloseDevice(device);
        return nullptr;
    }
    // Distance attenuation arrives in the gain; OpenAL only pans and applies Doppler.
    alDistanceModel(AL_NONE);
    alDopplerFactor(1.0f);
    s->hasSourceRadius = alIsExtensionPresent("AL_EXT_SOURCE_RADIUS") == AL_TRUE;
    // Starts the loop with no pending error; otherwise an earlier call's error would look like a
    // failure to create the first source.
    alGetError();
    for (int i = 0; i < WantedVoices; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break;  // the device has fewer voices; use what it has
        // Positions arrive relative to the listener, so the source must read them that way and not
        // as world coordinates.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        s->slots.push_back(Slot{source, 0, false, nullptr, {}});
    }
    if (s->slots.empty()) {
        error = "OpenAL offers no voices on the audio device";
        // A context must not be current when it is destroyed, and the device can close only once
        // its contexts are gone.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(s->context);
        alcCloseDevice(device);
        return nullptr;
    }
    return s;
}

}  // namespace

AudioBackendOpenAL::AudioBackendOpenAL(std::unique_ptr<State> state) : _s(std::move(state)) {}

// A null deviceName asks for the default output. On failure error holds the reason, and no device
// is left open.
std::unique_ptr<AudioBackendOpenAL> AudioBackendOpenAL::Open(const char* deviceName,
                                                             std::string& error) {
    ALCdevice* device = alcOpenDevice(deviceName);
    if (device == nullptr) {
        error = deviceName != nullptr ? std::string("cannot open audio device '") + deviceName + "'"
                                      : std::string("no audio output device found");
        return nullptr;
    }
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    // Such a device opens normally yet makes no sound. Refusing it lets Audio warn the player and
    // stay on its own silent backend.
    if (name != nullptr && std::strcmp(name, "No Output") == 0) {
        error = "only a silent output is available";
        alcCloseDevice(device);
        return nullptr;
    }
    auto state = Prepare(device, nullptr, false, error);
    if (!state) return nullptr;
    return std::unique_ptr<AudioBackendOpenAL>(new AudioBackendOpenAL(std::move(state)));
}

// Opens a device that plays to no speaker and hands its mix to Render. Both the extension and its
// functions are looked up with a null device, as no device is open yet.
std::unique_ptr<AudioBackendOpenAL> AudioBackendOpenAL::OpenLoopback(int frequency,
                                                                     std::string& error) {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        error = "OpenAL has no loopback devices (ALC_SOFT_loopback)";
        return nullptr;
    }
    const auto openLoopback =
        LoadAlcFunction<LoopbackOpenDeviceFn>(nullptr, "alcLoopbackOpenDeviceSOFT");
    const auto formatSupported =
        LoadAlcFunction<IsRenderFormatSupportedFn>(nullptr, "alcIsRenderFormatSupportedSOFT");
    const auto render = LoadAlcFunction<RenderSamplesFn>(nullptr, "alcRenderSamplesSOFT");
    // A listed extension may still lack an entry point, and calling a null one would crash.
    if (openLoopback == nullptr || formatSupported == nullptr || render == nullptr) {
        error = "OpenAL lists ALC_SOFT_loopback but lacks its functions";
        return nullptr;
    }
    ALCdevice* device = openLoopback(nullptr);
    if (device == nullptr) {
        error = "cannot open an OpenAL loopback device";
        return nullptr;
    }
    // Checked before the context is created, because the attributes below ask for exactly this
    // format.
    if (formatSupported(device, frequency, StereoSoft, FloatSoft) != ALC_TRUE) {
        error = "loopback device cannot mix stereo float at " + std::to_string(frequency) + " Hz";
        alcCloseDevice(device);
        return nullptr;
    }
    // Plain stereo without head-related filtering, so a centred mono voice lands equally in both
    // channels and levels can be compared.
    const ALCint attributes[] = {FormatChannelsSoft, StereoSoft,    FormatTypeSoft,
                                 FloatSoft,          ALC_FREQUENCY, frequency,
                                 HrtfSoft,           ALC_FALSE,     0};
    auto state = Prepare(device, attributes, true, error);
    if (!state) return nullptr;
    // Set for loopback devices alone, which is why Render tests the loopback flag before calling
    // it.
    state->renderSamples = render;
    return std::unique_ptr<AudioBackendOpenAL>(new AudioBackendOpenAL(std::move(state)));
}

// Tears down in order of dependence: sources let go of their buffers and are deleted, then the
// buffers, then the context once it is no longer current, and finally the device.
AudioBackendOpenAL::~AudioBackendOpenAL() {
    _s->MakeCurrent();
    for (Slot& s : _s->slots) {
        alSourceStop(s.source);
        alSourcei(s.source, AL_BUFFER, 0);
        alDeleteSources(1, &s.source);
    }
    for (auto& [clip, buffer] : _s->buffers) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(_s->context);
    alcCloseDevice(_s->device);
}

// Finds the start frame, then a slot, then the buffer, and marks the slot active only after OpenAL
// has accepted the voice. An early return therefore leaves the slot free for the next call.
VoiceHandle AudioBackendOpenAL::Play(const AudioClip* clip, double offsetSeconds,
                                     const VoiceParams& params) {
    if (clip == nullptr || clip->IsSilent()) return {};
    _s->MakeCurrent();
    // Offsets are set in whole sample frames: exact, and the same on every OpenAL.
    double offset = std::isfinite(offsetSeconds) ? std::max(offsetSeconds, 0.0) : 0.0;
    // At 44100 Hz an offset of 2.5 seconds is frame 110250. In a looping clip of 88200 frames that
    // wraps to 22050, half a second in; without looping there is nothing left to play.
    double frames = std::floor(offset * clip->frequency());
    if (frames >= clip->samples()) {
        if (!params.loop) return {};
        frames = std::fmod(frames, static_cast<double>(clip->samples()));
    }

    Slot* slot = nullptr;
    std::uint32_t index = 0;
    // Takes the first slot that is free or whose voice has run out. A voice still playing is not
    // cut off to make room.
    for (std::uint32_t i = 0; i < _s->slots.size(); ++i) {
        Slot& s = _s->slots[i];
        if (s.active) {
            ALint state = AL_STOPPED;
            alGetSourcei(s.source, AL_SOURCE_STATE, &state);
            if (state != AL_STOPPED) continue;
            _s->Release(s);  // finished since the last Advance
        }
        slot = &s;
        index = i;
        break;
    }
    if (slot == nullptr) {
        // Warns once per shortage: the flag stays set until a later Play succeeds, so a burst of
        // dropped sounds does not flood the log.
        if (!_s->warnedFull)
            Log::Warning(
                "tintwell: audio: all %zu voices busy; '%s' and later sounds "
                "are dropped until one ends",
                _s->slots.size(), clip->name().c_str());
        _s->warnedFull = true;
        return {};
    }
    const ALuint buffer = _s->BufferFor(clip->pcm());
    // BufferFor has already logged the reason.
    if (buffer == 0) return {};

    // Clears old errors so that the single check after alSourcePlay covers every call from here to
    // there.
    alGetError();
    alSourcei(slot->source, AL_BUFFER, static_cast<ALint>(buffer));
    // Forced, since the slot may still carry the settings of its last voice.
    _s->Apply(*slot, params, true);
    // Set after the buffer is attached, because the offset refers to it, and before playing, so
    // the voice starts there and not at the beginning.
    alSourcei(slot->source, AL_SAMPLE_OFFSET, static_cast<ALint>(frames));
    alSourcePlay(slot->source);
    if (const ALenum e = alGetError(); e != AL_NO_ERROR) {
        Log::Error("tintwell: audio: OpenAL could not play '%s' (%s)", clip->name().c_str(),
                   alGetString(e));
        // Detached so that the cached buffer can still be deleted once its clip is gone.
        alSourcei(slot->source, AL_BUFFER, 0);
        return {};
    }
    slot->active = true;
    slot->pcm = clip->pcm();
    slot->generation = _s->nextGeneration++;
    // After the largest 32-bit value the counter wraps to 0, which would make a handle read as
    // invalid, so 0 is skipped.
    if (_s->nextGeneration == 0) _s->nextGeneration = 1;
    _s->warnedFull = false;
    return {index, slot->generation};
}

void AudioBackendOpenAL::Update(VoiceHandle voice, const VoiceParams& params) {
    Slot* s = _s->Find(voice);
    if (s == nullptr) return;
    _s->MakeCurrent();
    _s->Apply(*s, params, false);
}

// A negative time goes to the start and a non-finite one is ignored. Seeking to or past the end
// stops a voice that does not loop, and its handle goes stale. A looping one wraps: 5 seconds into
// a 2 second clip lands at 1 second.
void AudioBackendOpenAL::Seek(VoiceHandle voice, double seconds) {
    Slot* s = _s->Find(voice);
    if (s == nullptr || !std::isfinite(seconds)) return;
    _s->MakeCurrent();
    double frames = std::floor(std::max(seconds, 0.0) * s->pcm->frequency);
    if (frames >= s->pcm->frames()) {
        if (!s->params.loop) {
            _s->Release(*s);
            return;
        }
        frames = std::fmod(frames, static_cast<double>(s->pcm->frames()));
    }
    alSourcei(s->source, AL_SAMPLE_OFFSET, static_cast<ALint>(frames));
}

void AudioBackendOpenAL::Stop(VoiceHandle voice) {
    Slot* s = _s->Find(voice);
    if (s == nullptr) return;
    _s->MakeCurrent();
    _s->Release(*s);
}

// Asks the source itself, because a slot stays active after its clip ends until Advance or Play
// releases it.
bool AudioBackendOpenAL::IsPlaying(VoiceHandle voice) const {
    Slot* s = _s->Find(voice);
    if (s == nullptr) return false;
    _s->MakeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(s->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

double AudioBackendOpenAL::Time(VoiceHandle voice) const {
    Slot* s = _s->Find(voice);
    // IsPlaying also makes the context current, which the query below relies on. A voice that has
    // ended but is not yet released reports 0.
    if (s == nullptr || !IsPlaying(voice)) return 0.0;
    ALint frame = 0;
    alGetSourcei(s->source, AL_SAMPLE_OFFSET, &frame);
    return static_cast<double>(frame) / s->pcm->frequency;
}

// The listener's gain scales all sources at once, so the gain of each voice need not be touched.
void AudioBackendOpenAL::SetMasterGain(float gain) {
    _s->MakeCurrent();
    alListenerf(AL_GAIN, SafeGain(gain));
}

void AudioBackendOpenAL::Advance(double /*deltaSeconds*/) {
    // The device keeps its own time; all that is left is to let finished voices go, which drops
    // their samples (and so, eventually, their buffers).
    _s->MakeCurrent();
    for (Slot& s : _s->slots) {
        if (!s.active) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(s.source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) _s->Release(s);
    }
}

// The loopback format is stereo float, so out needs room for two floats per frame: 512 frames
// write 1024 values.
bool AudioBackendOpenAL::Render(float* out, int frames) {
    if (!_s->loopback || out == nullptr || frames <= 0) return false;
    _s->MakeCurrent();
    _s->renderSamples(_s->device, out, frames);
    return true;
}

// The number of sources the device actually granted, which may be lower than WantedVoices.
int AudioBackendOpenAL::VoiceCapacity() const {
    return static_cast<int>(_s->slots.size());
}

}  // namespace engine
