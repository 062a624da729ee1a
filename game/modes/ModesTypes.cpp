/*
 * Adds ModeMenu to the component registry so that loaded content can use it.
 */
#include "game/modes/ModesTypes.h"

#include "engine/assets/Registry.h"
#include "game/modes/ModeMenu.h"

namespace Tintwell {

void RegisterModesTypes() {
    engine::Registry::AddComponent<Modes::ModeMenu>();
}

}  // namespace Tintwell
