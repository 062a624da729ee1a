#include "game/boot/BootTypes.h"

#include "engine/assets/Registry.h"
#include "game/boot/Transition.h"

void RegisterBootTypes() { engine::Registry::AddComponent<Transition>(); }
