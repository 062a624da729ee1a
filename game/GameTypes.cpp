/*
 * Gathers the registration calls of the engine modules and the game's subsystems behind two entry
 * points, the wider of which ends by calling the narrower. The calls only forward to the module
 * that owns the types, so a new component belongs in its module's function and a new module needs
 * a line here.
 */
#include "game/GameTypes.h"

#include "engine/anim/Animator.h"
#include "engine/assets/Registry.h"
#include "engine/audio/AudioTypes.h"
#include "engine/camera_rig/CameraBrain.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/audio/GameAudioTypes.h"
#include "game/board/BoardTypes.h"
#include "game/boot/BootTypes.h"
#include "game/camera/CameraTypes.h"
#include "game/common/CommonTypes.h"
#include "game/economy/EconomyTypes.h"
#include "game/flow/FlowTypes.h"
#include "game/input/InputTypes.h"
#include "game/modes/ModesTypes.h"
#include "game/services/ServicesTypes.h"
#include "game/settings/SettingsTypes.h"
#include "game/shop/ShopTypes.h"
#include "game/targets/TargetTypes.h"
#include "game/tutorials/TutorialTypes.h"

namespace Tintwell {

// Each subsystem registers its own types, in the order of the game's folders.
void RegisterGameTypes() {
    RegisterGameAudioTypes();
    // Besides adding types, this sets the board shader's slot count and registers the loader of
    // the pigment texture.
    Tintwell::Core::RegisterBoardTypes();
    RegisterCameraTypes();
    RegisterCommonTypes();
    RegisterEconomyTypes();
    RegisterModesTypes();
    RegisterBootTypes();
    RegisterFlowTypes();
    RegisterInputTypes();
    RegisterServicesTypes();
    RegisterSettingsTypes();
    RegisterShopTypes();
    RegisterTargetTypes();
    RegisterTutorialTypes();
}

void RegisterContentTypes() {
    engine::RegisterCoreTypes();
    engine::RegisterRenderTypes();
    engine::RegisterAudioTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterCameraRigTypes();
    engine::RegisterAnimTypes();
    // Covers the text module too, which is why no separate text call stands here.
    engine::RegisterUiTypes();
    RegisterGameTypes();
}

}  // namespace Tintwell
