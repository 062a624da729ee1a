/*
 * Adds the board camera's controller, its framer and the rig's helper components to the engine's
 * registry.
 */
#include "game/camera/CameraTypes.h"

#include "engine/assets/Registry.h"
#include "engine/ui/RectTransform.h"
#include "game/camera/BoardFramer.h"
#include "game/camera/CameraController.h"

namespace Tintwell {

void RegisterCameraTypes() {
    using engine::Registry;
    Registry::AddComponent<Tintwell::Managers::CameraController>();
    Registry::AddComponent<Tintwell::Managers::CameraTarget>();
    // Listed after CameraController, yet its ExecutionOrder of -200 is what makes it run first.
    Registry::AddComponent<Tintwell::Managers::BoardFramer>();
    Registry::AddComponent<Tintwell::Managers::CameraSetTarget>();
    Registry::AddComponent<Tintwell::Managers::LockCameraAxis>();
}

}  // namespace Tintwell
