/*
 * Makes the camera components known to the engine's Registry as component types; CameraTarget has
 * no fields but is registered too, because CameraSetTarget finds its target by that type.
 */
#include "game/camera/CameraTypes.h"

#include "engine/assets/Registry.h"
#include "engine/ui/RectTransform.h"
#include "game/camera/BoardFramer.h"
#include "game/camera/CameraController.h"

void RegisterCameraTypes() {
    using engine::Registry;
    Registry::AddComponent<Zarvik::Managers::CameraController>();
    Registry::AddComponent<Zarvik::Managers::CameraTarget>();
    Registry::AddComponent<Zarvik::Managers::BoardFramer>();
    Registry::AddComponent<Zarvik::Managers::CameraSetTarget>();
    Registry::AddComponent<Zarvik::Managers::LockCameraAxis>();
}
