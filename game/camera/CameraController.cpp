#include "game/camera/CameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/board/IDraggable.h"
#include "game/common/Helpers.h"
#include "game/common/Logger.h"
#include "game/input/InputManager.h"

namespace Tintwell::Managers {

void CameraController::Awake() {
    mainCam = engine::Camera::main();
    vCam = engine::FindFirst<engine::VirtualCamera>();
    inputManager = engine::FindFirst<InputManager>();
    if (!mainCam) {
        Logger::WriteLogErr("Camera has no MainCamera tag on it.");
    }
}

void CameraController::OnEnable() {
    if (cameraLockEvent) cameraLockEvent->AddListener(this, &CameraController::ToggleLockCamera);
    InputManager::onTouchStart.Add(this, &CameraController::TouchStart);
    InputManager::onTouchEnd.Add(this, &CameraController::TouchEnd);
}

void CameraController::OnDisable() {
    if (cameraLockEvent) cameraLockEvent->RemoveListener(this, &CameraController::ToggleLockCamera);
    InputManager::onTouchStart.Remove(this, &CameraController::TouchStart);
    InputManager::onTouchEnd.Remove(this, &CameraController::TouchEnd);
}

void CameraController::Start() {
    if (tutorialLocked)
        LockCamForTutorial();
    else
        InitialCameraMovement();
}

void CameraController::LockCamForTutorial() {
    if (vCam) vCam->lens.orthographicSize = 15;
}

void CameraController::InitialCameraMovement() {
    if (!vCam) return;
    engine::VirtualCamera* rig = vCam;
    // Targets the rig, so the tween dies with it if the level is left mid-zoom.
    engine::Tweens::To<float>(
        rig, [rig] { return rig->lens.orthographicSize; },
        [rig](float v) { rig->lens.orthographicSize = v; }, initialZoom, initialZoomDuration);
}

void CameraController::Update() {
    if (tutorialLocked) return;
    if (inputManager) inputManager->CalculateInput();
    const auto& touches = engine::Input::touches();
    // Without a finger there is nothing to pan or pinch, so the UI ray cast is skipped then.
    if (touches.empty() || Helpers::IsOverUI()) return;
    for (const engine::Touch& t : touches)
        if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) return;
    if (!cameraLocked && !touches.empty() && touches[0].phase == engine::TouchPhase::Moved) Move();
    if (touches.size() >= 2) {
        const engine::Touch& a = touches[0];
        const engine::Touch& b = touches[1];
        const float now = (a.position - b.position).Length();
        const float before =
            ((a.position - a.deltaPosition) - (b.position - b.deltaPosition)).Length();
        Zoom((now - before) * zoomSens);
    }
}

void CameraController::Move() {
    if (!vCam) return;
    const float s =
        moveSensFormulaXCoefficient * vCam->lens.orthographicSize - moveSensFormulaConstant;
    engine::Vector2 delta = InputManager::Delta;
    if (std::abs(delta.x) > cameraMoveThreshold || std::abs(delta.y) > cameraMoveThreshold) {
        delta.x = std::clamp(delta.x, -cameraMoveThreshold, cameraMoveThreshold);
        delta.y = std::clamp(delta.y, -cameraMoveThreshold, cameraMoveThreshold);
        InputManager::Delta = delta;
    }
    const float dt = engine::Time::deltaTime;
    const float stepX = s * delta.x * dt;
    const float stepZ = s * delta.y * dt;
    const engine::Vector3 p = transform()->position();
    engine::Vector3 next{p.x - stepX, p.y, p.z - stepZ};
    // A NaN delta passes the threshold test above and a NaN lens gives a NaN sensitivity: such a
    // step is no gesture, and the view must never leave the finite board.
    if (!std::isfinite(next.x) || !std::isfinite(next.z)) return;
    // A step that would leave the range is refused on that axis only; nothing is pulled back.
    if (std::abs(next.x) > std::abs(horizontalClamp)) next = Helpers::AddX(next, stepX);
    if (next.z > verticalClampTop || next.z < verticalClampBottom)
        next = Helpers::AddZ(next, stepZ);
    transform()->SetPosition(next);
}

void CameraController::Zoom(float amount) {
    if (!vCam) return;
    // Two fingers far apart overflow their distance to infinity, and infinity minus infinity is
    // NaN, which std::clamp lets through to the lens and from there into every picking ray.
    if (!std::isfinite(amount)) return;
    const bool orthographic = !mainCam || mainCam->orthographic;
    float& lens = orthographic ? vCam->lens.orthographicSize : vCam->lens.fieldOfView;
    lens = std::clamp(lens - amount, orthographic ? zoomMin : zoomFOVMin,
                      orthographic ? zoomMax : zoomFOVMax);
}

void CameraController::CheckOnVenn(engine::Vector2 pos) {
    if (!mainCam) return;
    const int count =
        engine::Physics::RaycastNonAlloc(mainCam->ScreenPointToRay(pos), _touchHits, 100);
    for (int i = 0; i < count; ++i) {
        engine::GameObject* go = _touchHits[static_cast<size_t>(i)].gameObject();
        if (go && go->GetComponent<Tintwell::Core::IDraggable>()) {
            cameraLocked = true;
            return;
        }
    }
}

void CameraSetTarget::Awake() {
    CameraRigExtension::Awake();
    cameraTarget = engine::FindFirst<CameraTarget>();
}

void CameraSetTarget::Start() {
    if (!vcam() || !cameraTarget) return;
    if (followTargetEnable) vcam()->follow = cameraTarget->transform();
    if (lookAtTargetEnable) vcam()->lookAt = cameraTarget->transform();
}

engine::Vector3 LockCameraAxis::LockPosition(LockedAxis axis, engine::Vector3 position) const {
    switch (axis) {
        case LockedAxis::X:
            position.x = lockedPosition;
            break;
        case LockedAxis::Y:
            position.y = lockedPosition;
            break;
        case LockedAxis::Z:
            position.z = lockedPosition;
            break;
    }
    return position;
}

void LockCameraAxis::PostPipelineStageCallback(engine::VirtualCamera*, Stage stage,
                                               engine::CameraState& state, float) {
    if (stage == Stage::Body) state.rawPosition = LockPosition(lockedAxis, state.rawPosition);
}

}  // namespace Tintwell::Managers
