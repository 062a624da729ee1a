/*
 * Runs the pointing hands that act out a drag or a press for the player. Two functions pose the
 * hand and build an endless tween loop, and each lesson keeps the returned handle in
 * `tutorialSequence`. While a lesson is polled, `HandPause::Step` takes that loop down when the
 * player starts dragging and tells the caller when to build a new one. A lesson completed by the
 * player stops itself first and then switches on the next object, if there is one.
 */
#include "game/tutorials/Tutorial.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/core/Scene.h"
#include "game/board/DraggableRainbow.h"
#include "game/board/DraggableVenn.h"
#include "game/board/GameController.h"
#include "game/targets/Bird.h"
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
    // The pose is set before the tweens are built, because the loop starts from it and each
    // restart returns to it. One cycle lasts twice `rotDuration`: 0.3 gives 0.6 seconds.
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

// Plays press, move, release in sequence, so a cycle lasts twice `rotDuration` plus
// `moveDuration`: 0.3 and 0.8 give 1.4 seconds. The last rotation already restores the rest pose,
// so only the position jumps at the restart.
engine::Sequence StartDragLoop(engine::Transform* hand, engine::Vector3 from, engine::Vector3 to,
                               engine::Vector3 initialRotation, engine::Vector3 secondRotation,
                               float rotDuration, float moveDuration) {
    hand->SetPosition(from);
    hand->SetEulerAngles(initialRotation);
    return engine::Tweens::Sequence()
        ->Append(engine::Tweens::DORotate(hand, secondRotation, rotDuration))
        ->Append(engine::Tweens::DOMove(hand, to, moveDuration))
        ->Append(engine::Tweens::DORotate(hand, initialRotation, rotDuration))
        ->SetLoops(-1, engine::LoopType::Restart)
        ->SetLink(hand->gameObject());
}

// ---- HandPause -----------------------------------------------------------------------------

bool HandPause::Step(engine::Transform* hand, const engine::TweenHandle& loop) {
    if (!hand) return false;
    // The search runs once and its result is kept even when it is null; without a board the hand
    // simply never pauses.
    if (!_looked) {
        _board = engine::FindFirst<Tintwell::Core::GameController>();
        _looked = true;
    }
    const bool holding = _board && !_board->IsDestroyed() && _board->IsDragging();
    // Only a change of state gets past here. Starting a drag hides the hand and returns false;
    // ending it shows the hand and returns true, once, and the caller must then start a new loop
    // because the old one was killed.
    if (holding == _held) return false;
    _held = holding;
    loop.Kill();
    // Needed besides the handle: the colour-mix script passes an empty one, so its slide is
    // stopped only by this call.
    engine::Tweens::Kill(hand);
    hand->gameObject()->SetActive(!holding);
    return !holding;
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
    // Set before anything else, since the object lives on until the end of the frame and later
    // calls must find the lesson stopped.
    _stopped = true;
    tutorialSequence.Kill();
    if (hand) hand->gameObject()->SetActive(false);
    engine::Destroy(gameObject());
}

void HandTutorialBase::OpenNextTutorial() {
    if (engine::GameObject* next = NextObject()) next->SetActive(true);
}

void HandTutorialBase::FinishByGesture() {
    // `StopTutorial` has its own guard, but without this one a second call would still open the
    // next tutorial again.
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
    tutorialSequence = StartDragLoop(hand, firstPosition, secondPosition, initialRotation,
                                     secondRotation, rotDuration, moveDuration);
}

// The gesture has two halves: a press on a shape arms `tutorialBool`, and a release over a
// `TutorialPosition` finishes the lesson. Both rays go through the pointer, so the release tests
// where the pointer is, not where the shape landed.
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
    // The release that finishes the lesson can also end the drag; without the `stopped()` test,
    // `Step` would show the hand again.
    if (!stopped() && _pause.Step(hand, tutorialSequence)) StartTutorial();
}

engine::GameObject* Tutorial::NextObject() const {
    return nextTutorial ? nextTutorial->gameObject() : nullptr;
}

// ---- RainbowDragTutorial ----------------------------------------------------------------------

bool RainbowDragTutorial::RainbowOnBoard() const {
    // `_rainbow` is only compared here, not dereferenced, so the test still works once that
    // rainbow has gone.
    const auto& active = Tintwell::Core::DraggableRainbow::Active();
    return _rainbow && std::find(active.begin(), active.end(), _rainbow) != active.end();
}

void RainbowDragTutorial::Start() {
    const auto& active = Tintwell::Core::DraggableRainbow::Active();
    _rainbow = active.empty() ? nullptr : active.back();
    if (!_rainbow) {
        // With no rainbow to show, the lesson ends without opening the next one.
        StopTutorial();
        return;
    }
    hand->gameObject()->SetActive(true);
    StartTutorial();
}

void RainbowDragTutorial::StartTutorial() {
    // Read afresh at every start, so after a drag the hand begins where the rainbow now lies.
    // `_rainbow` must still be on the board, which `Update` checks before restarting. Only x and z
    // are taken: a rainbow at (2, 0, 3) with `height` 1 gives (2, 1, 3).
    const engine::Vector3 from = _rainbow->TransForm()->position();
    firstPosition = {from.x, height, from.z};
    // The bird the rainbow is for: the first one nothing covers yet.
    secondPosition = firstPosition;
    if (const auto* board = engine::FindFirst<Tintwell::Core::GameController>())
        for (const auto* bird : board->BirdsInSceneAs<Tintwell::Core::Bird>())
            if (bird && !bird->CurrentlyMatched()) {
                // If no uncovered bird is found, the end stays equal to the start and the hand
                // presses in place.
                const engine::Vector3 at = bird->transform()->position();
                secondPosition = {at.x, height, at.z};
                break;
            }
    tutorialSequence = StartDragLoop(hand, firstPosition, secondPosition, initialRotation,
                                     secondRotation, rotDuration, moveDuration);
}

void RainbowDragTutorial::Update() {
    if (stopped()) return;
    // Used up: the rainbow flew off with the birds it covered.
    if (!RainbowOnBoard()) {
        FinishByGesture();
        return;
    }
    if (_pause.Step(hand, tutorialSequence)) StartTutorial();
}

// ---- HoldTutorial ----------------------------------------------------------------------------

void HoldTutorial::OnEnable() {
    // The base call must stay, as it holds the subscription to the level's win.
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
