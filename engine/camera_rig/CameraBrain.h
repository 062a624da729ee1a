// Sits on the main camera and gives it the pose and lens of the active virtual camera once per
// frame, after every LateUpdate (the AfterLateUpdate stage), so movement made in Update or
// LateUpdate is in the frame's view.
#pragma once

#include "engine/core/Object.h"

namespace engine {

class Camera;
class VirtualCamera;

class CameraBrain : public Component {
public:
    // The rig that drove the camera in the last frame.
    VirtualCamera* activeVirtualCamera() const { return _active; }

    // Runs the active rig and applies it to this object's camera (the frame hook calls it).
    void ManualUpdate(float deltaTime);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    VirtualCamera* _active = nullptr;
};

// Registers VirtualCamera and CameraBrain for content files.
void RegisterCameraRigTypes();

}  // namespace engine
