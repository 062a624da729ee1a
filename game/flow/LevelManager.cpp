/*
 * Picks one level from the authored list and has each of its data pieces load itself.
 */
#include "game/flow/LevelManager.h"

#include "engine/core/Log.h"

namespace Tintwell::Managers {

void LevelManager::LoadLevel(int index) {
    // Test mode replaces the index before the range check, so even -1 loads level 0; an empty list
    // still fails.
    const int chosen = testMode ? 0 : index;
    if (chosen < 0 || static_cast<size_t>(chosen) >= levels.size()) {
        engine::Log::Error("tintwell: LevelManager on '%s' has %zu levels; there is no level %d",
                           gameObject()->name().c_str(), levels.size(), chosen);
        return;
    }
    const Tintwell::Data::Level* level = levels[static_cast<size_t>(chosen)];
    // An empty slot in the list is passed over without a message.
    if (!level) return;
    for (Tintwell::Data::LevelData* data : level->levelDatas)
        if (data) data->Load();
}

}  // namespace Tintwell::Managers
