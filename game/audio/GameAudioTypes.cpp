/*
 * Adds the sound asset type to the registry, so content can name it.
 */
#include "game/audio/GameAudioTypes.h"

#include "engine/assets/Registry.h"
#include "game/audio/AudioAsset.h"

namespace Tintwell {

void RegisterGameAudioTypes() {
    using engine::Registry;
    Registry::AddAsset<AudioAsset>();
}

}  // namespace Tintwell
