#include "engine/audio/Audio.h"

#include <cmath>
#include <string>

#include "engine/audio/AudioBackendNull.h"
#include "engine/audio/AudioBackendOpenAL.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"

namespace engine {

namespace {

struct AudioState {
    std::unique_ptr<AudioBackend> backend = std::make_unique<AudioBackendNull>();
    float masterVolume = 1.0f;
    bool reportedNoDevice = false;
    unsigned epoch = 0;
};

void ResetAudio();

AudioState& State() {
    return Statics::StateOf<AudioState>(&ResetAudio);
}

void ResetAudio() {
    AudioState& s = State();
    const unsigned epoch = s.epoch + 1;
    s = AudioState{};
    s.epoch = epoch;
}

void Install(std::unique_ptr<AudioBackend> backend) {
    AudioState& s = State();
    s.backend.reset();  // a device must close before the next one opens
    s.backend = backend ? std::move(backend) : std::make_unique<AudioBackendNull>();
    s.backend->SetMasterGain(s.masterVolume);
    ++s.epoch;
}

}  // namespace

bool Audio::Open(const char* deviceName) {
    State().backend.reset();  // a device must close before the next one opens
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
    Install(std::move(device));
    return opened;
}

void Audio::Close() {
    Install(nullptr);
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    Install(std::move(backend));
}

AudioBackend& Audio::Backend() {
    return *State().backend;
}

float Audio::MasterVolume() {
    return State().masterVolume;
}

void Audio::SetMasterVolume(float volume) {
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
