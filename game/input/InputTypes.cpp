/*
 * Adds the three input components to the engine's registry, the camera's touch input first, then
 * the two user-interface ones.
 */
#include "game/input/InputTypes.h"

#include "engine/assets/Registry.h"
#include "game/input/InputManager.h"
#include "game/input/MenuCanvasManager.h"

void RegisterInputTypes() {
    using engine::Registry;
    Registry::AddComponent<Zarvik::Managers::InputManager>();
    Registry::AddComponent<Zarvik::UI::MenuCanvasManager>();
    Registry::AddComponent<Zarvik::UI::FollowMouse>();
}
