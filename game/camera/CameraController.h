// The player's view of the board: one finger pans it, two fingers pinch-zoom the rig's lens. It
// keeps out of the way of dragging (a touch that begins on a shape does not pan), of the HUD
// (touches over it do nothing) and of tutorials (an authored lock). Panning moves this object;
// the rig follows it when this object is the rig's CameraTarget.
#pragma once

#include <array>

#include "engine/assets/FieldFlags.h"
#include "engine/assets/Fields.h"
#include "engine/camera_rig/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/physics/Physics.h"
#include "game/common/GameEventChannels.h"

namespace engine {
class Camera;
}

namespace Tintwell::Managers {

class InputManager;

class CameraController : public engine::Component {
public:
    bool tutorialLocked = false;       // ignores all input and holds the zoom at 15
    float cameraMoveThreshold = 0.1f;  // cap on each component of the pan delta
    float zoomSens = 0.01f;            // pinch pixels to lens units
    float moveSensFormulaXCoefficient = 10;
    float moveSensFormulaConstant = 0;
    float zoomMin = 3, zoomMax = 12;         // orthographic size range
    float zoomFOVMin = 20, zoomFOVMax = 80;  // field-of-view range (perspective cameras)
    float initialZoom = 5;                   // the level-start zoom's orthographic size
    float initialZoomDuration = 0.5f;
    float horizontalClamp = 2;  // |x| of this object stays within it
    float verticalClampTop = 3, verticalClampBottom = -3;
    GameEventBool* cameraLockEvent = nullptr;  // true locks panning, false unlocks

    engine::Camera* mainCam = nullptr;
    engine::VirtualCamera* vCam = nullptr;
    InputManager* inputManager = nullptr;
    bool cameraLocked = false;

    template <class F>
    void Fields(F& f) {
        f("tutorialLocked", tutorialLocked);
        f("cameraMoveThreshold", cameraMoveThreshold, engine::NonNegative);
        f("zoomSens", zoomSens);
        f("moveSensFormulaXCoefficient", moveSensFormulaXCoefficient);
        f("moveSensFormulaConstant", moveSensFormulaConstant);
        f("zoomMin", zoomMin, engine::Positive);
        f("zoomMax", zoomMax, engine::Positive);
        f("zoomFOVMin", zoomFOVMin, engine::Positive);
        f("zoomFOVMax", zoomFOVMax, engine::Positive);
        f("initialZoom", initialZoom, engine::Positive);
        f("initialZoomDuration", initialZoomDuration, engine::NonNegative);
        f("horizontalClamp", horizontalClamp);
        f("verticalClampTop", verticalClampTop);
        f("verticalClampBottom", verticalClampBottom);
        f("cameraLockEvent", cameraLockEvent);
    }

    void Move();
    void Zoom(float amount);
    // Locks panning when a draggable shape lies under `pos`, also under a bird or a marker.
    void CheckOnVenn(engine::Vector2 pos);
    void TouchStart(engine::Vector2 pos) { CheckOnVenn(pos); }
    void TouchEnd() { cameraLocked = false; }
    void ToggleLockCamera(bool toggle) { cameraLocked = toggle; }
    void LockCamForTutorial();
    void InitialCameraMovement();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    // Hits of the touch-start ray. Birds (for their hints) and markers lie over the shapes, so
    // the ray looks past whatever is nearer to find a shape under the finger.
    std::array<engine::RaycastHit, 16> _touchHits{};
};

// Marks the object the rig follows (and looks at).
class CameraTarget : public engine::Component {
public:
    template <class F>
    void Fields(F&) {}
};

// Hands the scene's CameraTarget to the rig on the first frame.
class CameraSetTarget : public engine::CameraRigExtension {
public:
    bool followTargetEnable = true;
    bool lookAtTargetEnable = false;
    CameraTarget* cameraTarget = nullptr;  // the first in the scene, found on creation

    template <class F>
    void Fields(F& f) {
        f("followTargetEnable", followTargetEnable);
        f("lookAtTargetEnable", lookAtTargetEnable);
    }

    void PostPipelineStageCallback(engine::VirtualCamera*, Stage, engine::CameraState&,
                                   float) override {}

protected:
    void Awake() override;
    void Start() override;
};

enum class LockedAxis { X = 0, Y = 1, Z = 2 };

// Pins one coordinate of the rig's computed position after the positioning stage.
class LockCameraAxis : public engine::CameraRigExtension {
public:
    LockedAxis lockedAxis = LockedAxis::Y;
    float lockedPosition = 0;

    template <class F>
    void Fields(F& f) {
        f("lockedAxis", lockedAxis);
        f("lockedPosition", lockedPosition);
    }

    engine::Vector3 LockPosition(LockedAxis axis, engine::Vector3 position) const;
    void PostPipelineStageCallback(engine::VirtualCamera* vcam, Stage stage,
                                   engine::CameraState& state, float deltaTime) override;
};

}  // namespace Tintwell::Managers

namespace engine {
template <>
struct EnumNames<Tintwell::Managers::LockedAxis> {
    static constexpr std::array names{"X", "Y", "Z"};
};
}  // namespace engine
