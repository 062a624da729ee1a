#include "game/GameTypes.h"

#include "engine/anim/Animator.h"
#include "engine/assets/Registry.h"
#include "engine/audio/AudioTypes.h"
#include "engine/camera_rig/CameraBrain.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/board/BoardTypes.h"
#include "game/board/ColorData.h"
#include "game/board/DraggableVenn.h"
#include "game/common/GameEvent.h"
#include "game/common/GameEventChannels.h"
#include "game/flow/Transition.h"
#include "game/shop/ShopTypes.h"

// Puzzle loop: sounds, wallet, progress indicators, end screens.
#include "game/audio/AudioAsset.h"
#include "game/camera/CameraController.h"
#include "game/economy/CoinManager.h"
#include "game/economy/CoinTween.h"
#include "game/economy/MoneyPresenter.h"
#include "game/flow/LevelCounterUI.h"
#include "game/flow/LevelData.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LevelSaver.h"
#include "game/flow/LevelTransitionUI.h"
#include "game/flow/ObjectActivatorOnStart.h"
#include "game/flow/ObjectActivatorOnSuccess.h"
#include "game/flow/ObjectActivatorWithButton.h"
#include "game/flow/RetryOnButtonClick.h"
#include "game/flow/RetryPanel.h"
#include "game/input/InputManager.h"
#include "game/input/MenuCanvasManager.h"
#include "game/services/AdManager.h"
#include "game/services/AdPlaceholders.h"
#include "game/settings/GenericTweenUI.h"
#include "game/settings/HapticToggler.h"
#include "game/settings/VolumeSliderPresenter.h"
#include "game/targets/BirdAnimator.h"
#include "game/targets/BirdCounter.h"
#include "game/targets/HintController.h"
#include "game/targets/LevelProgressionSlider.h"
#include "game/targets/SoftMatchSliderHandler.h"

void RegisterGameTypes() {
    using engine::Registry;
    using namespace Tintwell::Core;

    Registry::AddAsset<ColorData>();
    Registry::AddComponent<DraggableVenn>();
    RegisterBoardTypes();

    Registry::AddAsset<GameEvent>();
    Registry::AddAsset<GameEventAction>();
    Registry::AddAsset<GameEventBirdList>();
    Registry::AddAsset<GameEventBool>();
    Registry::AddAsset<GameEventColor>();
    Registry::AddAsset<GameEventFloat>();
    Registry::AddAsset<GameEventSceneObject>();
    Registry::AddAsset<GameEventInt>();
    Registry::AddAsset<GameEventMaterial>();
    Registry::AddAsset<GameEventQuaternion>();
    Registry::AddAsset<GameEventString>();
    Registry::AddAsset<GameEventTransform>();
    Registry::AddAsset<GameEventVector2>();
    Registry::AddAsset<GameEventVector3>();

    Registry::AddComponent<Transition>();
    RegisterShopTypes();

    // ---- Puzzle loop: sounds, wallet, progress indicators, end screens ----
    Registry::AddAsset<AudioAsset>();
    Registry::AddComponent<CoinManager>();
    Registry::AddComponent<Zarvik::UI::MoneyPresenter>();
    Registry::AddComponent<CoinTween>();
    Registry::AddComponent<Zarvik::UI::SoftMatchSliderHandler>();
    Registry::AddComponent<BirdCounter>();
    Registry::AddComponent<BirdAnimator>();
    Registry::AddComponent<Zarvik::UI::LevelProgressionSlider>();
    Registry::AddComponent<Zarvik::UI::LevelTransitionUI>();
    Registry::AddComponent<Zarvik::UI::RetryOnButtonClick>();
    Registry::AddComponent<Zarvik::UI::RetryPanel>();
    Registry::AddComponent<Zarvik::UI::LevelCounterUI>();
    Registry::AddComponent<Zarvik::UI::ObjectActivatorOnStart>();
    Registry::AddComponent<Zarvik::UI::ObjectActivatorOnSuccess>();
    Registry::AddComponent<Zarvik::UI::ObjectActivatorWithButton>();

    // ---- Level data containers (no level of the game uses them) ----
    Registry::AddAsset<Zarvik::Data::Level>();
    Registry::AddComponent<Zarvik::Managers::LevelManager>();
    Registry::AddComponent<Zarvik::Data::LevelSaver>();

    // ---- Settings panel ----
    Registry::AddComponent<Zarvik::UI::HapticToggler>();
    Registry::AddComponent<Zarvik::UI::VolumeSliderPresenter>();
    Registry::AddComponent<Zarvik::UI::GenericTweenUI>();
    Registry::AddComponent<Zarvik::UI::TimeScaleManager>();

    // ---- Advertising: the pacing manager and the placeholder screens ----
    Registry::AddComponent<Zarvik::Managers::AdManager>();
    Registry::AddComponent<Zarvik::UI::FakeInterstitial>();
    Registry::AddComponent<Zarvik::UI::FakeRewarded>();
    Registry::AddComponent<Zarvik::UI::UIBannerManager>();

    // ---- Touch input for the camera, the start overlay ----
    Registry::AddComponent<Zarvik::Managers::InputManager>();
    Registry::AddComponent<Zarvik::UI::MenuCanvasManager>();
    Registry::AddComponent<Zarvik::UI::FollowMouse>();

    // ---- The player's view: pan and pinch, and the rig extensions ----
    Registry::AddComponent<Zarvik::Managers::CameraController>();
    Registry::AddComponent<Zarvik::Managers::CameraTarget>();
    Registry::AddComponent<Zarvik::Managers::CameraSetTarget>();
    Registry::AddComponent<Zarvik::Managers::LockCameraAxis>();

    // ---- Bird hints ----
    Registry::AddComponent<Tintwell::Core::HintController>();
    Registry::AddComponent<Tintwell::Core::HintPresenter>();
}

void RegisterContentTypes() {
    engine::RegisterCoreTypes();
    engine::RegisterRenderTypes();
    engine::RegisterAudioTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterCameraRigTypes();
    engine::RegisterAnimTypes();
    engine::RegisterUiTypes();
    RegisterGameTypes();
}
