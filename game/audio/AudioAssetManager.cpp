/*
 * Keeps one mute flag in state held by the engine's Statics; it starts unmuted, and Reset puts it
 * back to that.
 */
#include "game/audio/AudioAssetManager.h"

#include "engine/core/Statics.h"

namespace Tintwell {

namespace {
struct State {
    bool isMuted = false;
};
State& S() {
    return engine::Statics::StateOf<State>(&AudioAssetManager::Reset);
}
}  // namespace

bool AudioAssetManager::IsMuted() {
    return S().isMuted;
}

void AudioAssetManager::SetIsMuted(bool value) {
    S().isMuted = value;
}

void AudioAssetManager::Reset() {
    S() = State{};
}

}  // namespace Tintwell
