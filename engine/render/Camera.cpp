#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/render/Graphics.h"
#include "engine/render/Screen.h"

namespace engine {

int Screen::width = 1080;
int Screen::height = 1920;
float Screen::dpi = 160;
ScreenInsets Screen::safeInsets;

namespace {
// The platform writes these fields straight (SetSize, SetSafeInsets), before anything would
// ask for a camera, so the reset is registered with the fields themselves.
const Statics::Registration screenRegistered{&Screen::Reset};
}  // namespace

// The limits use the width and height at the time of the call, so set the screen size first.
void Screen::SetSafeInsets(ScreenInsets in) {
    // NaN, infinite and negative insets become 0.
    auto clean = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; };
    in = {clean(in.left), clean(in.top), clean(in.right), clean(in.bottom)};
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Insets that leave no room are scaled down to leave one pixel on that axis.
    if (in.left + in.right > w - 1) {
        // With width 1080 and 800 on both sides, k is 1079/1600, so each side becomes 539.5 and
        // one pixel is left.
        const float k = (w - 1) / (in.left + in.right);
        in.left *= k;
        in.right *= k;
    }
    if (in.top + in.bottom > h - 1) {
        const float k = (h - 1) / (in.top + in.bottom);
        in.top *= k;
        in.bottom *= k;
    }
    safeInsets = in;
}

// The origin is bottom left, so y is the bottom inset: height 1920 with top 100 and bottom 50
// gives y 50 and h 1770.
void Screen::GetSafeArea(float* x, float* y, float* w, float* h) {
    const ScreenInsets& in = safeInsets;
    *x = in.left;
    *y = in.bottom;
    *w = static_cast<float>(width) - in.left - in.right;
    *h = static_cast<float>(height) - in.top - in.bottom;
}

void Screen::Reset() {
    width = 1080;
    height = 1920;
    dpi = 160;
    safeInsets = {};
}

Camera::~Camera() {
    Graphics::RemoveCamera(this);
}

void Camera::OnEnable() {
    Graphics::AddCamera(this);
}

void Camera::OnDisable() {
    Graphics::RemoveCamera(this);
}

namespace {
// Game code asks for the main camera every frame; the search walks every loaded object, so its
// answer is kept until anything it depends on may have changed.
struct MainCamera {
    Camera* camera = nullptr;
    uint64_t hierarchyVersion = 0;  // the Runtime::HierarchyVersion the answer belongs to; 0 none
};
void ResetMainCamera();
MainCamera& Main() {
    return Statics::StateOf<MainCamera>(&ResetMainCamera);
}
void ResetMainCamera() {
    Main() = {};
}
}  // namespace

Camera* Camera::main() {
    MainCamera& kept = Main();
    const uint64_t version = Runtime::HierarchyVersion();
    if (kept.hierarchyVersion == version) return kept.camera;
    Camera* first = nullptr;
    Runtime::ForEachLoadedObject([&](GameObject* go) {
        if (first || !go->activeInHierarchy() || go->tag() != "MainCamera") return;
        if (Camera* c = go->GetComponent<Camera>(); c && c->enabled()) first = c;
    });
    kept = {first, version};
    return first;
}

int Camera::pixelWidth() const {
    return Screen::width;
}
int Camera::pixelHeight() const {
    return Screen::height;
}
float Camera::aspect() const {
    return static_cast<float>(Screen::width) / static_cast<float>(Screen::height);
}

Matrix4 Camera::worldToCameraMatrix() const {
    // Camera space is right-handed with the view along -z (GL); our cameras look along +z of
    // their transform, so flip z after the inverse pose.
    const Transform* t = transform();
    // Unit scale keeps the transform's own scale from distorting the view.
    const Matrix4 pose = Matrix4::TRS(t->position(), t->rotation(), Vector3::One());
    return Matrix4::Scale({1, 1, -1}) * pose.Inverse();
}

Matrix4 Camera::projectionMatrix() const {
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * aspect();
        return Matrix4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    const Transform* t = transform();
    const float nx = v.x * 2 - 1, ny = v.y * 2 - 1;
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * aspect();
        return t->position() + t->right() * (nx * w) + t->up() * (ny * h) + t->forward() * v.z;
    }
    const float tanHalf = std::tan(fieldOfView * Deg2Rad * 0.5f);
    // The forward part has length 1, so scaling by v.z lands on the plane at that depth, not at
    // that distance along the ray.
    const Vector3 dir =
        t->forward() + t->right() * (nx * tanHalf * aspect()) + t->up() * (ny * tanHalf);
    return t->position() + dir * v.z;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector4 clip = viewProjection() * Vector4{world.x, world.y, world.z, 1};
    const Transform* t = transform();
    const float dist = Vector3::Dot(world - t->position(), t->forward());
    // In perspective, w nears 0 in the camera's own plane, where the division would blow up.
    if (std::fabs(clip.w) < 1e-12f) return {0, 0, dist};
    const float nx = clip.x / clip.w, ny = clip.y / clip.w;
    return {(nx + 1) * 0.5f * static_cast<float>(pixelWidth()),
            (ny + 1) * 0.5f * static_cast<float>(pixelHeight()), dist};
}

Ray Camera::ScreenPointToRay(Vector2 s) const {
    const Transform* t = transform();
    if (orthographic) {
        const Vector3 origin = ScreenToWorldPoint({s.x, s.y, nearClipPlane});
        return Ray(origin, t->forward());
    }
    // Depth 1 only fixes the direction; depth 0 would give a zero vector.
    const Vector3 far = ScreenToWorldPoint({s.x, s.y, 1});
    return Ray(t->position(), far - t->position());
}

}  // namespace engine
