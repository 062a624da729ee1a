// Marks the scene object from which a level's data is captured, and the manager it belongs to.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "game/flow/LevelManager.h"

namespace Tintwell::Data {

class LevelSaver : public engine::Component {
public:
    Tintwell::Managers::LevelManager* levelManager = nullptr;  // object id in the scene

    template <class F>
    void Fields(F& f) {
        f("levelManager", levelManager);
    }
};

}  // namespace Tintwell::Data
