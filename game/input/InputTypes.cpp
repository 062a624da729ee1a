/*
 * Enters the touch input, start overlay and pointer-following components in the engine's registry,
 * so that loaded content can use them.
 */
#include "game/input/InputTypes.h"

#include "engine/assets/Registry.h"
#include "game/input/InputManager.h"
#include "game/input/MenuCanvasManager.h"

namespace Tintwell {

void RegisterInputTypes() {
    using engine::Registry;
    Registry::AddComponent<Tintwell::Managers::InputManager>();
    Registry::AddComponent<Tintwell::UI::MenuCanvasManager>();
    Registry::AddComponent<Tintwell::UI::FollowMouse>();
}

}  // namespace Tintwell
