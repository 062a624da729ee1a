// A camera: orthographic or perspective projection, its viewport from the screen size, and the
// conversions between screen pixels (origin bottom left), viewport and world space. The main
// camera is the first enabled camera tagged "MainCamera". A camera looks along its transform's
// forward (+z); the board camera is turned 90 degrees about x to look straight down (-y).
#pragma once

#include "engine/core/Layers.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Ray.h"

namespace engine {

class Camera : public Component {
public:
    bool orthographic = true;
    float orthographicSize = 5;  // half the view height in world units
    float fieldOfView = 60;      // vertical, degrees (perspective)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.96f, 0.94f, 0.89f, 1};
    int depth = 0;                                    // cameras draw in ascending depth
    bool clearColor = true;                           // clear to backgroundColor before drawing
    LayerMask cullingMask = LayerMask::Everything();  // layers this camera draws

    template <class F>
    void Fields(F& f) {
        f("orthographic", orthographic);
        f("orthographicSize", orthographicSize);
        f("fieldOfView", fieldOfView);
        f("nearClipPlane", nearClipPlane);
        f("farClipPlane", farClipPlane);
        f("backgroundColor", backgroundColor);
        f("depth", depth);
        f("clearColor", clearColor);
        f("cullingMask", cullingMask);
    }
    ~Camera() override;

    static Camera* main();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // World -> camera space. The camera looks along +z of its transform, like the content
    // authoring convention (a camera rotated 90 degrees about x looks straight down).
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;
    Matrix4 viewProjection() const { return projectionMatrix() * worldToCameraMatrix(); }

    // Screen point (pixels, origin bottom left; z = distance in front of the camera) -> world.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // World -> screen pixels; z is the distance in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector2 screen) const;

protected:
    // Enabled cameras are listed with the renderer (Graphics), which draws them by depth.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
