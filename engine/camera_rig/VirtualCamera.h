// The virtual-camera rig: a VirtualCamera describes where the view should be (its lens, the
// object it follows with an offset, the object it looks at) and computes a CameraState each
// frame in a small pipeline of stages; CameraRigExtension components on the same object adjust
// the state after every stage (pinning an axis, choosing targets). The CameraBrain on the main
// camera copies the state of the highest-priority rig onto the camera (CameraBrain.h).
#pragma once

#include <array>
#include <vector>

#include "engine/assets/Fields.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

// The stages of the rig's pipeline, in the order they run.
enum class CameraStage {
    Body = 0,      // positions the camera: the follow target plus the offset
    Aim = 1,       // orients it: towards the look-at target
    Noise = 2,     // (nothing of its own: for extensions that shake)
    Finalize = 3,  // last chance before the camera takes the state
};
template <>
struct EnumNames<CameraStage> {
    static constexpr std::array names{"Body", "Aim", "Noise", "Finalize"};
};

struct LensSettings {
    float fieldOfView = 60;      // vertical, degrees (perspective cameras)
    float orthographicSize = 5;  // half the view height, world units (orthographic)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;

    template <class F>
    void Fields(F& f) {
        f("fieldOfView", fieldOfView);
        f("orthographicSize", orthographicSize);
        f("nearClipPlane", nearClipPlane);
        f("farClipPlane", farClipPlane);
    }
};

// What the pipeline computes. Stages write the raw pose; extensions may write either the raw
// pose or the corrections, which are applied on top.
struct CameraState {
    LensSettings lens;
    Vector3 rawPosition;
    Quaternion rawOrientation;
    Vector3 positionCorrection;
    Quaternion orientationCorrection;
    Vector3 referenceUp{0, 1, 0};

    Vector3 FinalPosition() const { return rawPosition + positionCorrection; }
    Quaternion FinalOrientation() const { return rawOrientation * orientationCorrection; }
};

class CameraRigExtension;

class VirtualCamera : public Component {
public:
    int priority = 10;                // the brain follows the highest (ties: latest)
    LensSettings lens;                // what the camera's lens is set to
    Transform* follow = nullptr;      // the camera sits at its position + offset
    Transform* lookAt = nullptr;      // the camera turns towards it
    Vector3 followOffset{0, 0, -10};  // world-space offset from `follow`

    template <class F>
    void Fields(F& f) {
        f("priority", priority);
        f("lens", lens);
        f("follow", follow);
        f("lookAt", lookAt);
        f("followOffset", followOffset);
    }

    // Runs the pipeline once: Body, Aim, Noise, Finalize, each followed by the enabled
    // extensions in the order they joined; then moves this object to the final pose.
    void UpdateCameraState(float deltaTime);
    // The state of the last UpdateCameraState.
    const CameraState& state() const { return _state; }

    // The enabled rig the brain follows, or nullptr.
    static VirtualCamera* Active();
    static void Reset();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CameraRigExtension;
    friend class CameraBrain;
    CameraState _state;
    std::vector<CameraRigExtension*> _extensions;
    int _updatedFrame = -1;
    // The targets' lives, taken when a new target pointer is seen.
    const Transform* _seenFollow = nullptr;
    const Transform* _seenLookAt = nullptr;
    LifeToken _followLife, _lookAtLife;
};

// Base of rig extensions: components on the rig's object that adjust the state after each
// stage. Subclasses that override Awake or OnDestroy call the base version first.
class CameraRigExtension : public Component {
public:
    using Stage = CameraStage;

    // The rig on the same object (nullptr when there is none).
    VirtualCamera* vcam() const { return _vcam; }

    // Called after every stage of the rig's pipeline while this component is enabled.
    virtual void PostPipelineStageCallback(VirtualCamera* vcam, Stage stage, CameraState& state,
                                           float deltaTime) = 0;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend class VirtualCamera;
    VirtualCamera* _vcam = nullptr;
};

}  // namespace engine
