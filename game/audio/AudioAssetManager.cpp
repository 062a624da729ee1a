#include "game/audio/AudioAssetManager.h"

#include "engine/core/Statics.h"

bool AudioAssetManager::_isMuted = false;

bool AudioAssetManager::IsMuted() {
    return _isMuted;
}

void AudioAssetManager::SetIsMuted(bool value) {
    engine::Statics::Register(&AudioAssetManager::Reset);
    _isMuted = value;
}

void AudioAssetManager::Reset() {
    _isMuted = false;
}
