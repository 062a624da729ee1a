// Loads a level's data pieces (Level, LevelData) on request. Nothing in the shipped game calls
// it, since every level is authored in its scene; a scene that carries level data would.
#pragma once

#include <vector>

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "game/flow/LevelData.h"

namespace Tintwell::Managers {

class LevelManager : public engine::Component {
public:
    bool testMode = false;                       // always load the first level
    std::vector<Tintwell::Data::Level*> levels;  // in level order

    template <class F>
    void Fields(F& f) {
        f("testMode", testMode);
        f("levels", levels);
    }

    // Loads every data piece of level `index` (of the first level in test mode), in order.
    // An index outside the list loads nothing and says so.
    void LoadLevel(int index);
};

}  // namespace Tintwell::Managers
