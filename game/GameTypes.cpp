/*
 * Builds the table that links type names in content files to C++ classes. RegisterGameTypes adds
 * the game's entries, partly by calling the board, shop and tutorial modules' own registration
 * functions, and RegisterContentTypes runs the engine modules' functions before it. Data objects
 * go in through AddAsset and classes attached to game objects through AddComponent. In the entries
 * written here, the string is the class name without its namespace.
 */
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
#include "game/tutorials/TutorialTypes.h"

// Puzzle loop: sounds, wallet, progress indicators, end screens.
#include "game/audio/AudioAsset.h"
#include "game/camera/BoardFramer.h"
#include "game/camera/CameraController.h"
#include "game/economy/CoinBurst.h"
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

// The strings are what content files refer to, so they must stay as they are even if a class is
// renamed or moved to another namespace. A new class needs its own entry before content can name
// it.
void RegisterGameTypes() {
    using engine::Registry;
    using namespace Tintwell::Core;

    Registry::AddAsset<ColorData>("ColorData");
    Registry::AddComponent<DraggableVenn>("DraggableVenn");
    // The remaining board classes are added by their own module; only ColorData and DraggableVenn
    // are entered directly here.
    RegisterBoardTypes();

    // Every event class has a separate entry, since each one is a distinct C++ type. They are
    // assets, so they are registered with AddAsset and not as components on an object.
    Registry::AddAsset<GameEvent>("GameEvent");
    Registry::AddAsset<GameEventAction>("GameEventAction");
    Registry::AddAsset<GameEventBirdList>("GameEventBirdList");
    Registry::AddAsset<GameEventBool>("GameEventBool");
    Registry::AddAsset<GameEventColor>("GameEventColor");
    Registry::AddAsset<GameEventFloat>("GameEventFloat");
    Registry::AddAsset<GameEventSceneObject>("GameEventSceneObject");
    Registry::AddAsset<GameEventInt>("GameEventInt");
    Registry::AddAsset<GameEventMaterial>("GameEventMaterial");
    Registry::AddAsset<GameEventQuaternion>("GameEventQuaternion");
    Registry::AddAsset<GameEventString>("GameEventString");
    Registry::AddAsset<GameEventTransform>("GameEventTransform");
    Registry::AddAsset<GameEventVector2>("GameEventVector2");
    Registry::AddAsset<GameEventVector3>("GameEventVector3");

    Registry::AddComponent<Transition>("Transition");
    // Shop classes are listed in the shop module, so a new one belongs there and not in this
    // function.
    RegisterShopTypes();

    // ---- Puzzle loop: sounds, wallet, progress indicators, end screens ----
    Registry::AddAsset<AudioAsset>("AudioAsset");
    Registry::AddComponent<CoinManager>("CoinManager");
    // The using directive above covers only Tintwell::Core, so classes from the Zarvik namespaces
    // are written out in full. The namespace is absent from the string, so two classes with the
    // same short name would need different strings.
    Registry::AddComponent<Zarvik::UI::MoneyPresenter>("MoneyPresenter");
    Registry::AddComponent<CoinTween>("CoinTween");
    Registry::AddComponent<CoinBurst>("CoinBurst");
    Registry::AddComponent<Zarvik::UI::SoftMatchSliderHandler>("SoftMatchSliderHandler");
    Registry::AddComponent<BirdCounter>("BirdCounter");
    Registry::AddComponent<BirdAnimator>("BirdAnimator");
    Registry::AddComponent<Zarvik::UI::LevelProgressionSlider>("LevelProgressionSlider");
    Registry::AddComponent<Zarvik::UI::LevelTransitionUI>("LevelTransitionUI");
    Registry::AddComponent<Zarvik::UI::RetryOnButtonClick>("RetryOnButtonClick");
    Registry::AddComponent<Zarvik::UI::RetryPanel>("RetryPanel");
    Registry::AddComponent<Zarvik::UI::LevelCounterUI>("LevelCounterUI");
    Registry::AddComponent<Zarvik::UI::ObjectActivatorOnStart>("ObjectActivatorOnStart");
    Registry::AddComponent<Zarvik::UI::ObjectActivatorOnSuccess>("ObjectActivatorOnSuccess");
    Registry::AddComponent<Zarvik::UI::ObjectActivatorWithButton>("ObjectActivatorWithButton");

    // ---- Level data containers (no level of the game uses them) ----
    Registry::AddAsset<Zarvik::Data::Level>("Level");
    // Level itself is an asset, while the manager and the saver are components, so the three go
    // through two different Add calls.
    Registry::AddComponent<Zarvik::Managers::LevelManager>("LevelManager");
    Registry::AddComponent<Zarvik::Data::LevelSaver>("LevelSaver");

    // ---- Settings panel ----
    Registry::AddComponent<Zarvik::UI::HapticToggler>("HapticToggler");
    Registry::AddComponent<Zarvik::UI::VolumeSliderPresenter>("VolumeSliderPresenter");
    Registry::AddComponent<Zarvik::UI::GenericTweenUI>("GenericTweenUI");
    // Registered under its bare name like its neighbours, although the class controls more than
    // one panel's widgets could show; scenes attach it as a component.
    Registry::AddComponent<Zarvik::UI::TimeScaleManager>("TimeScaleManager");

    // ---- Advertising: the pacing manager and the placeholder screens ----
    Registry::AddComponent<Zarvik::Managers::AdManager>("AdManager");
    Registry::AddComponent<Zarvik::UI::FakeInterstitial>("FakeInterstitial");
    Registry::AddComponent<Zarvik::UI::FakeRewarded>("FakeRewarded");
    Registry::AddComponent<Zarvik::UI::UIBannerManager>("UIBannerManager");

    // ---- Touch input for the camera, the start overlay ----
    Registry::AddComponent<Zarvik::Managers::InputManager>("InputManager");
    Registry::AddComponent<Zarvik::UI::MenuCanvasManager>("MenuCanvasManager");
    Registry::AddComponent<Zarvik::UI::FollowMouse>("FollowMouse");

    // ---- The player's view: pan and pinch, and the rig extensions ----
    Registry::AddComponent<Zarvik::Managers::CameraController>("CameraController");
    // The camera classes are separate components, so a scene can attach each of them to a
    // different object and leave out those it does not need.
    Registry::AddComponent<Zarvik::Managers::CameraTarget>("CameraTarget");
    Registry::AddComponent<Zarvik::Managers::BoardFramer>("BoardFramer");
    Registry::AddComponent<Zarvik::Managers::CameraSetTarget>("CameraSetTarget");
    Registry::AddComponent<Zarvik::Managers::LockCameraAxis>("LockCameraAxis");

    // ---- Bird hints ----
    Registry::AddComponent<Tintwell::Core::HintController>("HintController");
    Registry::AddComponent<Tintwell::Core::HintPresenter>("HintPresenter");

    // ---- Tutorials: hand pointers, scripted pointers, the match explanation ----
    RegisterTutorialTypes();
}

// Calls one function per engine module and then the game's, so a program that loads full scenes
// needs only this call. A new engine module with content types has to be added to this list.
void RegisterContentTypes() {
    engine::RegisterCoreTypes();
    engine::RegisterRenderTypes();
    engine::RegisterAudioTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterCameraRigTypes();
    engine::RegisterAnimTypes();
    // This call does more than fill the registry: it also installs the canvas render pass and the
    // locator for scripted taps.
    engine::RegisterUiTypes();
    // The game's types come last, after the engine types have been registered.
    RegisterGameTypes();
}
