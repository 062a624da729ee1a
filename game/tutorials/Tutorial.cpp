#include "game/tutorials/Tutorial.h"

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/board/DraggableVenn.h"
#include "game/flow/GameManager.h"
#include "game/targets/HintController.h"

namespace Tintwell {

using Tintwell::Managers::GameManager;

namespace {
// How far a tutorial's press and release rays reach, world units.
constexpr float TutorialRayDistance = 100;
}  // namespace

engine::Sequence StartPressLoop(engine::Transform* animated, engine::Vector3 position,
                                engine::Vector3 initialRotation, engine::Vector3 secondRotation,
                                float rotDuration) {
    animated->SetPosition(position);
    animated->SetEulerAngles(initialRotation);
    // The second rotation goes nowhere: it holds the press pose for one more beat before the
    // restart snaps the hand back to rest.
    return engine::Tweens::Sequence()
        ->Append(engine::Tweens::DORotate(animated, secondRotation, rotDuration))
        ->Append(engine::Tweens::DORotate(animated, secondRotation, rotDuration))
        ->SetLoops(-1, engine::LoopType::Restart)
        ->SetLink(animated->gameObject());
}

// ---- HandTutorialBase ----------------------------------------------------------------------

void HandTutorialBase::OnEnable() {
    GameManager::onLevelSuccess.Add(this, &HandTutorialBase::StopOnLevelSuccess);
}

void HandTutorialBase::OnDisable() {
    GameManager::onLevelSuccess.Remove(this, &HandTutorialBase::StopOnLevelSuccess);
}

void HandTutorialBase::StopTutorial() {
    if (_stopped) return;
    _stopped = true;
    tutorialSequence.Kill();
    if (hand) hand->gameObject()->SetActive(false);
    engine::Destroy(gameObject());
}

void HandTutorialBase::OpenNextTutorial() {
    if (engine::GameObject* next = NextObject()) next->SetActive(true);
}

void HandTutorialBase::FinishByGesture() {
    if (_stopped) return;
    StopTutorial();
    OpenNextTutorial();
}

// ---- Tutorial --------------------------------------------------------------------------------

void Tutorial::Awake() {
    mainCam = engine::Camera::main();
}

void Tutorial::Start() {
    GetTutorialPositions();
    hand->gameObject()->SetActive(true);
    StartTutorial();
}

void Tutorial::GetTutorialPositions() {
    firstPosition = initialTransform->position();
    secondPosition = transform()->position();
}

void Tutorial::StartTutorial() {
    hand->SetPosition(firstPosition);
    hand->SetEulerAngles(initialRotation);
    tutorialSequence = engine::Tweens::Sequence()
                           ->Append(engine::Tweens::DORotate(hand, secondRotation, rotDuration))
                           ->Append(engine::Tweens::DOMove(hand, secondPosition, moveDuration))
                           ->Append(engine::Tweens::DORotate(hand, initialRotation, rotDuration))
                           ->SetLoops(-1, engine::LoopType::Restart)
                           ->SetLink(hand->gameObject());
}

void Tutorial::CheckTutorial() {
    // Stopped earlier this frame and waiting for its destruction at the frame's end.
    if (stopped() || !mainCam) return;
    const engine::Vector3 p = engine::Input::mousePosition();
    if (engine::Input::GetMouseButtonDown(0)) {
        engine::RaycastHit hit;
        // A rainbow is no shape of the board: pressing one does not arm the tutorial.
        if (engine::Physics::Raycast(mainCam->ScreenPointToRay({p.x, p.y}), hit,
                                     TutorialRayDistance, vennLayerMask) &&
            hit.gameObject() && hit.gameObject()->GetComponent<Tintwell::Core::DraggableVenn>())
            tutorialBool = true;
    }
    if (engine::Input::GetMouseButtonUp(0) && tutorialBool) {
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(mainCam->ScreenPointToRay({p.x, p.y}), hit,
                                     TutorialRayDistance, tutorialPosLayerMask) &&
            hit.gameObject() && hit.gameObject()->GetComponent<TutorialPosition>())
            FinishByGesture();
    }
}

engine::GameObject* Tutorial::NextObject() const {
    return nextTutorial ? nextTutorial->gameObject() : nullptr;
}

// ---- HoldTutorial ----------------------------------------------------------------------------

void HoldTutorial::OnEnable() {
    HandTutorialBase::OnEnable();
    Tintwell::Core::HintController::onHintShowed.Add(this, &HoldTutorial::HintShowed);
}

void HoldTutorial::OnDisable() {
    HandTutorialBase::OnDisable();
    Tintwell::Core::HintController::onHintShowed.Remove(this, &HoldTutorial::HintShowed);
}

void HoldTutorial::Start() {
    GetTutorialPositions();
    hand->gameObject()->SetActive(true);
    StartTutorial();
}

void HoldTutorial::GetTutorialPositions() {
    firstPosition = transform()->position();
}

void HoldTutorial::StartTutorial() {
    tutorialSequence =
        StartPressLoop(hand, firstPosition, initialRotation, secondRotation, rotDuration);
}

engine::GameObject* HoldTutorial::NextObject() const {
    return nextTutorial ? nextTutorial->gameObject() : nullptr;
}

}  // namespace Tintwell
