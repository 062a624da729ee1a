// The rig's shared state (enabled rigs and brains), the pipeline and the brain's frame hook.
#include <algorithm>
#include <vector>

#include "engine/assets/Registry.h"
#include "engine/camera_rig/CameraBrain.h"
#include "engine/camera_rig/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {

struct RigState {
    std::vector<VirtualCamera*> cameras;  // enabled, in the order they were enabled
    std::vector<CameraBrain*> brains;     // enabled
};

RigState& R() {
    return Statics::StateOf<RigState>(&VirtualCamera::Reset);
}

void ResetRig() {
    R().cameras.clear();
    R().brains.clear();
}

void UpdateBrains() {
    auto& brains = R().brains;
    // By index and re-checked: an extension may enable or disable a brain while it runs.
    for (size_t i = 0; i < brains.size(); ++i) brains[i]->ManualUpdate(Time::deltaTime);
}

void Remove(std::vector<VirtualCamera*>& v, VirtualCamera* c) {
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
}

// A follow or look-at target is a plain pointer that content or game code may change at any
// time; the object's life token is taken when a new pointer shows up, so a target whose
// object was destroyed (and perhaps freed with its scene) is never read.
bool Usable(const Transform* t, const Transform*& seen, LifeToken& life) {
    if (t != seen) {
        seen = t;
        life = t ? t->gameObject()->GetLifeToken() : LifeToken{};
    }
    return t && IsAlive(life);
}

}  // namespace

// ---- VirtualCamera -----------------------------------------------------------------------

void VirtualCamera::Awake() {
    // Extensions that woke before this rig existed join now.
    for (const auto& c : gameObject()->components())
        if (auto* e = dynamic_cast<CameraRigExtension*>(c.get()); e && !e->IsDestroyed()) {
            if (std::find(_extensions.begin(), _extensions.end(), e) == _extensions.end())
                _extensions.push_back(e);
            e->_vcam = this;
        }
}

void VirtualCamera::OnEnable() {
    auto& cams = R().cameras;
    Remove(cams, this);
    cams.push_back(this);
}

void VirtualCamera::OnDisable() {
    Remove(R().cameras, this);
}

void VirtualCamera::Reset() {
    ResetRig();
}

VirtualCamera* VirtualCamera::Active() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : R().cameras)
        if (!best || c->priority >= best->priority) best = c;
    return best;
}

void VirtualCamera::UpdateCameraState(float deltaTime) {
    _updatedFrame = Time::frameCount;
    const auto runExtensions = [&](CameraStage stage) {
        // By index: an extension may remove itself (destroyed) from within its callback.
        for (size_t i = 0; i < _extensions.size(); ++i) {
            CameraRigExtension* e = _extensions[i];
            if (e->isActiveAndEnabled())
                e->PostPipelineStageCallback(this, stage, _state, deltaTime);
        }
    };
    _state.lens = lens;
    _state.positionCorrection = {};
    _state.orientationCorrection = Quaternion::Identity();
    _state.referenceUp = Vector3::Up();

    _state.rawPosition = Usable(follow, _seenFollow, _followLife)
                             ? follow->position() + followOffset
                             : transform()->position();
    runExtensions(CameraStage::Body);

    _state.rawOrientation = transform()->rotation();
    if (Usable(lookAt, _seenLookAt, _lookAtLife)) {
        const Vector3 dir = lookAt->position() - _state.FinalPosition();
        if (dir.SqrLength() > 1e-12f)
            _state.rawOrientation = Quaternion::LookRotation(dir, _state.referenceUp);
    }
    runExtensions(CameraStage::Aim);
    runExtensions(CameraStage::Noise);
    runExtensions(CameraStage::Finalize);

    // The rig's own object shows where the view is, as an editor would.
    transform()->SetPosition(_state.FinalPosition());
    transform()->SetRotation(_state.FinalOrientation());
}

// ---- Extensions --------------------------------------------------------------------------

void CameraRigExtension::Awake() {
    _vcam = GetComponent<VirtualCamera>();
    if (_vcam && std::find(_vcam->_extensions.begin(), _vcam->_extensions.end(), this) ==
                     _vcam->_extensions.end())
        _vcam->_extensions.push_back(this);
}

void CameraRigExtension::OnDestroy() {
    if (!_vcam) return;
    auto& ext = _vcam->_extensions;
    ext.erase(std::remove(ext.begin(), ext.end(), this), ext.end());
    _vcam = nullptr;
}

// ---- Brain -------------------------------------------------------------------------------

void CameraBrain::OnEnable() {
    Engine::Install(FrameHook::CameraBrains, &UpdateBrains);
    auto& b = R().brains;
    if (std::find(b.begin(), b.end(), this) == b.end()) b.push_back(this);
}

void CameraBrain::OnDisable() {
    auto& b = R().brains;
    b.erase(std::remove(b.begin(), b.end(), this), b.end());
    _active = nullptr;
}

void CameraBrain::ManualUpdate(float deltaTime) {
    VirtualCamera* v = VirtualCamera::Active();
    _active = v;
    if (!v) return;  // no rig: the camera keeps its own pose and lens
    if (v->_updatedFrame != Time::frameCount) v->UpdateCameraState(deltaTime);
    const CameraState& s = v->state();
    transform()->SetPosition(s.FinalPosition());
    transform()->SetRotation(s.FinalOrientation());
    if (Camera* cam = GetComponent<Camera>()) {
        cam->fieldOfView = s.lens.fieldOfView;
        cam->orthographicSize = s.lens.orthographicSize;
        cam->nearClipPlane = s.lens.nearClipPlane;
        cam->farClipPlane = s.lens.farClipPlane;
    }
}

void RegisterCameraRigTypes() {
    Registry::AddComponent<VirtualCamera>();
    Registry::AddComponent<CameraBrain>();
}

}  // namespace engine
