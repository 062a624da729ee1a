#include "engine/audio/Audio.h"

#include <cmath>
#include <string>

#include "engine/audio/AudioBackendNull.h"
#include "engine/audio/AudioBackendOpenAL.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"

namespace engine {

namespace {

struct AudioState {
    std::unique_ptr<AudioBackend> backend = std::make_unique<AudioBackendNull>();
    float masterVolume = 1.0f;
    bool reportedNoDevice = false;
    unsigned epoch = 0;
    // The backend is the silent stand-in this class made (not one a caller set): its voices
    // are the game's and go on on the device that opens.
    bool silent = true;
};

void ResetAudio();

AudioState& State() {
    return Statics::StateOf<AudioState>(&ResetAudio);
}

void ResetAudio() {
    AudioState& s = State();
    // The count continues across a reset. Starting again from 0 could let a voice handle from
    // before the reset match a later epoch.
    const unsigned epoch = s.epoch + 1;
    s = AudioState{};
    s.epoch = epoch;
}

void Install(std::unique_ptr<AudioBackend> backend, bool silent) {
    AudioState& s = State();
    s.backend.reset();  // a device must close before the next one opens
    s.silent = silent || !backend;
    s.backend = backend ? std::move(backend) : std::make_unique<AudioBackendNull>();
    s.backend->SetMasterGain(s.masterVolume);
    ++s.epoch;
}

}  // namespace

bool Audio::Open(const char* deviceName) {
    AudioState& s = State();
    if (!s.silent) s.backend.reset();  // a device must close before the next one opens
    std::string error;
    std::unique_ptr<AudioBackend> device = OpenDevice(deviceName, error);
    return UseDevice(std::move(device), error);
}

std::unique_ptr<AudioBackend> Audio::OpenDevice(const char* deviceName, std::string& error) {
    return AudioBackendOpenAL::Open(deviceName, error);
}

bool Audio::UseDevice(std::unique_ptr<AudioBackend> device, const std::string& error) {
    AudioState& s = State();
    const bool opened = device != nullptr;
    if (!opened && !s.reportedNoDevice) {
        Log::Warning("tintwell: audio: %s; the game runs without sound", error.c_str());
        s.reportedNoDevice = true;
    }
    if (!opened && s.silent && s.backend) return false;  // its voices keep their time there
    // Sounds the game started before the output opened (the level's first frame may start one)
    // kept time on the silent stand-in; they go on from where they are on the device.
    std::unique_ptr<AudioBackend> standIn;
    if (opened && s.silent) standIn = std::move(s.backend);
    const unsigned standInEpoch = s.epoch;
    Install(std::move(device), false);
    if (standIn) AudioSource::CarryVoices(*standIn, standInEpoch);
    return opened;
}

void Audio::Close() {
    Install(nullptr, true);
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    Install(std::move(backend), false);
}

AudioBackend& Audio::Backend() {
    return *State().backend;
}

float Audio::MasterVolume() {
    return State().masterVolume;
}

void Audio::SetMasterVolume(float volume) {
    // NaN fails both comparisons of the clamp below and would pass through it unchanged.
    if (std::isnan(volume)) return;
    AudioState& s = State();
    s.masterVolume = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
    s.backend->SetMasterGain(s.masterVolume);
}

void Audio::Advance(double deltaSeconds) {
    State().backend->Advance(deltaSeconds);
}

unsigned Audio::BackendEpoch() {
    return State().epoch;
}

}  // namespace engine
