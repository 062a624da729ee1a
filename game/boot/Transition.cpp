#include "game/boot/Transition.h"

#include "engine/core/Engine.h"
#include "game/flow/SceneController.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/RemoteData.h"
#include "game/settings/ColorAssist.h"
#include "game/settings/HapticToggler.h"
#include "game/settings/VolumeSliderPresenter.h"

namespace Tintwell {

int Transition::startPositionOverride = -1;

void Transition::Awake() {
    using Tintwell::Managers::SceneController;
    SceneController::InitiateThisClass();
    if (startPositionOverride >= 0 && !SceneController::OverridePosition(startPositionOverride))
        engine::Engine::Quit(2);
    Tintwell::Managers::AnalyticsManager::InitiateThisClass();
    Tintwell::Managers::RemoteManager::LoadRemoteConfig();
    // The settings live on a panel the player may never open in a session; their stored
    // values must hold from the start all the same.
    Tintwell::UI::HapticToggler::ApplyStoredSetting();
    Tintwell::UI::ColorAssist::ApplyStoredSetting();
    Tintwell::UI::VolumeSliderPresenter::ApplyStoredVolume();
}

void Transition::Start() {
    if (engine::Engine::quitRequested()) return;  // refused a start position: load nothing
    StartRoutine(Tintwell::Managers::SceneController::CurrentLevel());
}

}  // namespace Tintwell
