#include "game/flow/Transition.h"

#include "game/flow/SceneController.h"

int Transition::startPositionOverride = -1;

void Transition::Awake() {
    using Zarvik::Managers::SceneController;
    SceneController::InitiateThisClass();
    if (startPositionOverride >= 0) SceneController::OverridePosition(startPositionOverride);
}

void Transition::Start() {
    StartRoutine(Zarvik::Managers::SceneController::CurrentLevel());
}
