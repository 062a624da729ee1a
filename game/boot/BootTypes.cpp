/*
 * Makes Transition a component type known to the engine's registry.
 */
#include "game/boot/BootTypes.h"

#include "engine/assets/Registry.h"
#include "game/boot/Transition.h"

namespace Tintwell {

void RegisterBootTypes() { engine::Registry::AddComponent<Transition>(); }

}  // namespace Tintwell
