#include "engine/audio/AudioTypes.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Registry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"

namespace engine {

void RegisterAudioTypes() {
    Registry::AddComponent<AudioSource>();
    Registry::AddComponent<AudioListener>();
    // A broken sound file is reported and plays as silence instead of failing the scene: a
    // missing chirp should never keep a level from starting.
    const auto loadClip = [](const std::string& fullPath, const std::string&) {
        return std::unique_ptr<Asset>(AudioClip::Load(fullPath));
    };
    AssetDatabase::RegisterLoader(".wav", loadClip);
    AssetDatabase::RegisterLoader(".ogg", loadClip);
    AudioSource::RegisterStages();
}

}  // namespace engine
