/*
 * Keeps the enabled listeners in one shared list, in the order they were enabled, so when the last
 * one is disabled the one enabled before it takes over again.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <vector>

#include "engine/core/Statics.h"

namespace engine {

namespace {

void ResetListeners();

std::vector<AudioListener*>& Enabled() {
    return Statics::StateOf<std::vector<AudioListener*>>(&ResetListeners);
}

void ResetListeners() {
    Enabled().clear();
}

}  // namespace

AudioListener* AudioListener::Current() {
    const auto& listeners = Enabled();
    return listeners.empty() ? nullptr : listeners.back();
}

void AudioListener::OnEnable() {
    auto& listeners = Enabled();
    // Erased before it is appended, so a listener is listed once and always moves to the end.
    listeners.erase(std::remove(listeners.begin(), listeners.end(), this), listeners.end());
    listeners.push_back(this);
}

void AudioListener::OnDisable() {
    auto& listeners = Enabled();
    listeners.erase(std::remove(listeners.begin(), listeners.end(), this), listeners.end());
}

}  // namespace engine
