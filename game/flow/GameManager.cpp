#include "game/flow/GameManager.h"

#include "engine/core/Statics.h"

namespace Tintwell::Managers {

engine::CallbackList<> GameManager::onLevelLoaded;
engine::CallbackList<> GameManager::onLevelStart;
engine::CallbackList<> GameManager::onLevelOver;
engine::CallbackList<> GameManager::onLevelSuccess;
engine::CallbackList<> GameManager::onLevelFail;

namespace {
// The events are touched directly (subscribe, raise), so the reset is registered as soon as
// this file is linked in rather than on some first call.
const engine::Statics::Registration registered{&GameManager::Reset};
}  // namespace

void GameManager::GameStart() {
    onLevelStart.Invoke();
}

void GameManager::GameSuccess() {
    onLevelOver.Invoke();
    onLevelSuccess.Invoke();
}

void GameManager::GameFail() {
    onLevelOver.Invoke();
    onLevelFail.Invoke();
}

void GameManager::Reset() {
    (void)registered;
    onLevelLoaded.Clear();
    onLevelStart.Clear();
    onLevelOver.Clear();
    onLevelSuccess.Clear();
    onLevelFail.Clear();
}

}  // namespace Tintwell::Managers
