#include "game/boot/Transition.h"

#include "engine/core/Engine.h"
#include "engine/core/Statics.h"
#include "game/flow/SceneController.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/RemoteData.h"
#include "game/settings/ColorAssist.h"
#include "game/settings/HapticToggler.h"
#include "game/settings/VolumeSliderPresenter.h"

namespace Tintwell {

namespace {
struct State {
    int startPosition = -1;
};
State& S() {
    return engine::Statics::StateOf<State>(&Transition::Reset);
}
}  // namespace

void Transition::SetStartPosition(int position) {
    S().startPosition = position;
}

int Transition::StartPosition() {
    return S().startPosition;
}

void Transition::Reset() {
    S() = {};
}

void Transition::Awake() {
    using Tintwell::Managers::SceneController;
    SceneController::InitiateThisClass();
    const int start = S().startPosition;
    if (start >= 0 && !SceneController::OverridePosition(start)) engine::Engine::Quit(2);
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
