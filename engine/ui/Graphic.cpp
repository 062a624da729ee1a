#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    // An object's transform is replaced only when a RectTransform takes its place, and both are
    // alive at that moment, so the pointer tells whether the answer still holds.
    const Transform* t = transform();
    if (t != _rectOf) {
        _rect = dynamic_cast<RectTransform*>(const_cast<Transform*>(t));
        _rectOf = t;
    }
    return _rect;
}

Canvas* Graphic::canvas() const {
    for (const Transform* t = transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

Color Graphic::FinalColor(float groupAlpha) const {
    Color c = color * _tint;
    c.a *= _fadeAlpha * groupAlpha;
    return c;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform* rt, Vector2 sp, const Camera* camera,
                                        Vector2& localPoint, Vector3* worldHit, float* distance) {
    if (!rt) return false;
    // Overlay canvases look straight down +z from in front of the screen; cameras cast their ray.
    const Ray ray = camera ? camera->ScreenPointToRay(sp) : Ray({sp.x, sp.y, -1e4f}, {0, 0, 1});
    const Vector3 normal = rt->rotation() * Vector3::Forward();
    const float denom = Vector3::Dot(ray.direction, normal);
    if (std::fabs(denom) < 1e-6f) return false;  // edge-on: the plane has no area to hit
    const float t = Vector3::Dot(rt->position() - ray.origin, normal) / denom;
    if (camera && t < 0) return false;  // behind the camera
    const Vector3 hit = ray.GetPoint(t);
    const Vector3 local = rt->InverseTransformPoint(hit);
    localPoint = {local.x, local.y};
    if (worldHit) *worldHit = hit;
    if (distance) *distance = camera ? t : 0.0f;
    return true;
}

bool Graphic::HitTest(Vector2 sp, const Camera* camera, Vector3* worldHit, float* distance) const {
    const RectTransform* rt = rectTransform();
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rt, sp, camera, local, worldHit, distance))
        return false;
    const Rect r = rt->rect();
    // Closed on every edge: a press exactly on a button's border counts as on the button.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace engine
