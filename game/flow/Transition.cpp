/*
 * Boots the game: Awake prepares the level list, analytics and remote configuration, and Start
 * then runs the routine that loads the current level, unless a refused start position has already
 * asked the engine to quit.
 */
#include "game/flow/Transition.h"

#include "engine/core/Engine.h"
#include "game/flow/SceneController.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/RemoteData.h"

// Negative means no override, since 0 is already a real position.
int Transition::startPositionOverride = -1;

void Transition::Awake() {
    using Zarvik::Managers::SceneController;
    SceneController::InitiateThisClass();
    if (startPositionOverride >= 0 && !SceneController::OverridePosition(startPositionOverride))
        engine::Engine::Quit(2);
    Zarvik::Managers::AnalyticsManager::InitiateThisClass();
    Zarvik::Managers::RemoteManager::LoadRemoteConfig();
}

void Transition::Start() {
    if (engine::Engine::quitRequested()) return;  // refused a start position: load nothing
    StartRoutine(Zarvik::Managers::SceneController::CurrentLevel());
}
