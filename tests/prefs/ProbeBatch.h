// The batch the kill test writes: a hard match that wins a level, as the game stores it (the
// coins, four birds of shown level 3, and the advance to the next level), over a store that
// already holds the level's start. The probe writes it, the test checks for it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace probe_batch {

inline std::vector<std::pair<std::string, int>> BeforeBatch() {
    return {{"coin", 120}, {"levelKey", 2}, {"fakeLevelKey", 3}, {"BirdKEYLevel3Number0", 1}};
}

inline std::vector<std::pair<std::string, int>> BatchChanges() {
    return {{"coin", 216},
            {"BirdKEYLevel3Number1", 1},
            {"BirdKEYLevel3Number2", 1},
            {"BirdKEYLevel3Number3", 1},
            {"BirdKEYLevel3Number4", 1},
            {"fakeLevelKey", 4},
            {"levelKey", 3}};
}

}  // namespace probe_batch
