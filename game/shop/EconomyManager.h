// The game's three price ladders, one per shop button, shared by every scene of the run. They
// are created together on first use (the first shop button of the run), reading their stored
// levels then, and are never created again during the run.
#pragma once

#include "game/shop/EconomyData.h"

namespace Tintwell::Managers {

class EconomyManager {
public:
    static EconomyData& ResetShapeEconomyData();   // "ResetShape": always free
    static EconomyData& RerollShapeEconomyData();  // "RerollShape": 10 per purchase, cap 50000
    static EconomyData& RainbowEconomyData();      // "Rainbow": 100 per purchase, cap 50000

    // Forgets the ladders, as a new process would; the next use reads the store again.
    static void Reset();
};

}  // namespace Tintwell::Managers
