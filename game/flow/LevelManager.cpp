/*
 * Resolves an index to one level and calls Load on each of its non-null data pieces.
 */
#include "game/flow/LevelManager.h"

#include <cstdio>

namespace Zarvik::Managers {

void LevelManager::LoadLevel(int index) {
    const int chosen = testMode ? 0 : index;
    // The sign is tested before the cast; with an empty list even test mode's 0 is refused, since
    // 0 >= 0.
    if (chosen < 0 || static_cast<size_t>(chosen) >= levels.size()) {
        std::fprintf(stderr,
                     "tintwell: LevelManager on '%s' has %zu levels; there is no level %d\n",
                     gameObject()->name().c_str(), levels.size(), chosen);
        return;
    }
    const Zarvik::Data::Level* level = levels[static_cast<size_t>(chosen)];
    if (!level) return;
    for (Zarvik::Data::LevelData* data : level->levelDatas)
        if (data) data->Load();
}

}  // namespace Zarvik::Managers
