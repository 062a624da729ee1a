#include "game/tutorials/ScriptedTutorials.h"

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/board/DraggableVenn.h"
#include "game/common/Logger.h"
#include "game/flow/GameManager.h"

namespace Tintwell {

using Tintwell::Managers::GameManager;

}  // namespace Tintwell

namespace Tintwell::Core::Tutorial {

// ---- DragTutorial ----------------------------------------------------------------------------

void DragTutorial::MainMethod(engine::Transform* obj) {
    // A run a scene left behind without winning is forgotten here (its pointer is not touched:
    // it may have gone with its scene), so the win subscription is never doubled.
    if (_subscribed) GameManager::onLevelSuccess.Remove(this, &DragTutorial::StopTutorial);
    _subscribed = false;
    _pause.Forget();
    tutorialSequence = StartDragLoop(obj, firstPosition, secondPosition, initialRotation,
                                     secondRotation, rotDuration, moveDuration);
    _obj = obj;
    GameManager::onLevelSuccess.Add(this, &DragTutorial::StopTutorial);
    _subscribed = true;
}

void DragTutorial::UpdateMethod() {
    if (_obj && _pause.Step(_obj, tutorialSequence))
        tutorialSequence = StartDragLoop(_obj, firstPosition, secondPosition, initialRotation,
                                         secondRotation, rotDuration, moveDuration);
}

void DragTutorial::StopTutorial() {
    if (_obj) {
        engine::Tweens::Kill(_obj);
        _obj->gameObject()->SetActive(false);
    }
    Release();
}

void DragTutorial::Stop() {
    Release();
}

void DragTutorial::Release() {
    if (_obj) engine::Tweens::Kill(_obj);
    tutorialSequence.Kill();
    if (_subscribed) GameManager::onLevelSuccess.Remove(this, &DragTutorial::StopTutorial);
    _subscribed = false;
    _obj = nullptr;
}

// ---- ColorMixTutorial ------------------------------------------------------------------------

namespace {
// The arrival radius of a shape: its pick circle, a little widened so a drop that plainly
// covers the target counts. The collider's own radius, without the object's scale.
bool ArrivalRadius(const DraggableVenn* shape, float& radius) {
    const auto* sphere = shape->gameObject()->GetComponent<engine::SphereCollider>();
    if (!sphere) return false;
    radius = sphere->radius * 1.1f;
    return true;
}

bool Arrived(const IDraggable* shape, engine::Vector3 target, float radius) {
    const engine::Vector3 p = shape->TransForm()->position();
    return std::hypot(p.x - target.x, p.z - target.z) <= radius;
}
}  // namespace

void ColorMixTutorial::Init() {
    // Whatever an earlier scene left here is forgotten, not touched: it went with that scene.
    _currentUpdateMethod = nullptr;
    _draggableFirst = _draggableSecond = nullptr;
    _tutorialObject = nullptr;
    _setUp = false;
    const std::vector<DraggableVenn*> shapes = engine::FindAll<DraggableVenn>();
    if (shapes.size() > 2) Logger::WriteLog("ColorMix tutorial has more objects than 2");
    auto* first = shapes.size() > 0 ? shapes[0] : nullptr;
    auto* second = shapes.size() > 1 ? shapes[1] : nullptr;
    if (!first || !second || !ArrivalRadius(first, _firstRadius) ||
        !ArrivalRadius(second, _secondRadius)) {
        // Without two circles there is nothing to show; the pointer stays hidden rather than
        // pointing at shapes that are not there.
        engine::Log::Warning(
            "tintwell: ColorMixTutorial '%s' needs two circle shapes on the board (found "
            "%zu shapes%s); the colour-mix pointer is switched off",
            assetPath().c_str(), shapes.size(), shapes.size() >= 2 ? ", not both circles" : "");
        return;
    }
    _draggableFirst = first;
    _draggableSecond = second;
    _setUp = true;
    _currentUpdateMethod = &ColorMixTutorial::CheckFirstObjectDistance;
}

void ColorMixTutorial::Slide(const IDraggable* from, engine::Vector3 to) {
    engine::Tweens::DOMove(_tutorialObject, to, duration)
        ->From(from->TransForm()->position())
        ->SetLoops(-1, engine::LoopType::Yoyo)
        ->SetLink(_tutorialObject->gameObject());
}

void ColorMixTutorial::MainMethod(engine::Transform* obj) {
    _tutorialObject = obj;
    _pause.Forget();
    if (!_setUp) {
        obj->gameObject()->SetActive(false);
        return;
    }
    obj->SetPosition(_draggableFirst->TransForm()->position());
    Slide(_draggableFirst, firstTarget);
}

void ColorMixTutorial::UpdateMethod() {
    if (!_currentUpdateMethod) return;
    (this->*_currentUpdateMethod)();
    if (!_currentUpdateMethod || !_pause.Step(_tutorialObject, {})) return;
    // Back after a drag that left this stage's shape short of its target.
    const bool first = _currentUpdateMethod == &ColorMixTutorial::CheckFirstObjectDistance;
    Slide(first ? _draggableFirst : _draggableSecond, first ? firstTarget : secondTarget);
}

void ColorMixTutorial::CheckFirstObjectDistance() {
    if (Arrived(_draggableFirst, firstTarget, _firstRadius)) ChangeToSecondObject();
}

void ColorMixTutorial::ChangeToSecondObject() {
    engine::Tweens::Kill(_tutorialObject);
    Slide(_draggableSecond, secondTarget);
    _currentUpdateMethod = &ColorMixTutorial::CheckSecondObjectDistance;
}

void ColorMixTutorial::CheckSecondObjectDistance() {
    if (Arrived(_draggableSecond, secondTarget, _secondRadius)) StopTutorial();
}

void ColorMixTutorial::StopTutorial() {
    _currentUpdateMethod = nullptr;
    engine::Tweens::Kill(_tutorialObject);
    _tutorialObject->gameObject()->SetActive(false);
}

void ColorMixTutorial::Stop() {
    if (_tutorialObject) engine::Tweens::Kill(_tutorialObject);
    _currentUpdateMethod = nullptr;
    _draggableFirst = _draggableSecond = nullptr;
    _tutorialObject = nullptr;
    _setUp = false;
}

const char* ColorMixTutorial::Stage() const {
    if (_currentUpdateMethod == &ColorMixTutorial::CheckFirstObjectDistance) return "first";
    if (_currentUpdateMethod == &ColorMixTutorial::CheckSecondObjectDistance) return "second";
    return "";
}

// ---- TutorialPresenter -----------------------------------------------------------------------

void TutorialPresenter::Start() {
    delegate->Init();
    StartTutorial();
}

void TutorialPresenter::StartTutorial() {
    tutorialObject->gameObject()->SetActive(true);
    delegate->MainMethod(tutorialObject);
    _running = true;
}

void TutorialPresenter::Update() {
    if (_running) delegate->UpdateMethod();
}

void TutorialPresenter::OnDisable() {
    // The script is shared by the whole run and would otherwise keep this scene's pointer,
    // shapes and win subscription after the scene is gone.
    if (_running) delegate->Stop();
    _running = false;
}

}  // namespace Tintwell::Core::Tutorial
