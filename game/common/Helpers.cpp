/*
 * Answers pointer tests by casting through the current event system, and does the plane and line
 * arithmetic, wait caching and child removal behind the class's static members. IsOverUI and
 * GetWait keep state between calls, and Reset drops it.
 */
#include "game/common/Helpers.h"

#include "engine/core/Statics.h"
#include "engine/input/Input.h"

namespace Tintwell {

std::unique_ptr<engine::PointerEventData> Helpers::eventDataCurrentPosition;
std::vector<engine::RaycastResult> Helpers::results;
std::map<float, engine::WaitForSeconds, Helpers::WaitKeyLess> Helpers::WaitDictionary;

namespace {
// Hands Reset to the engine during static initialisation, so no caller has to register it.
const engine::Statics::Registration registered{&Helpers::Reset};
}  // namespace

bool Helpers::IsOverUI() {
    engine::EventSystem* system = engine::EventSystem::current();
    if (!system) {
        // Without this the hits of an earlier call would still stand in the list.
        results.clear();
        return false;
    }
    // The record is bound to one event system, so a different current system needs a new one.
    if (!eventDataCurrentPosition || eventDataCurrentPosition->eventSystem != system)
        eventDataCurrentPosition = std::make_unique<engine::PointerEventData>(system);
    const engine::Vector3 pointer = engine::Input::mousePosition();
    eventDataCurrentPosition->position = {pointer.x, pointer.y};
    system->RaycastAll(*eventDataCurrentPosition, results);
    return !results.empty();
}

bool Helpers::IsPointerOverUIObject(engine::Vector2 inputPos) {
    engine::EventSystem* system = engine::EventSystem::current();
    if (!system) return false;
    engine::PointerEventData data(system);
    data.position = inputPos;
    std::vector<engine::RaycastResult> hits;
    system->RaycastAll(data, hits);
    return !hits.empty();
}

// For example, a ray from z = -10 along +z to an element at z = 5 facing +z has facing 1 and
// distance (5 + 10) / 1 = 15.
engine::Vector2 Helpers::GetWorldPositionOfCanvasElement(const engine::RectTransform* element,
                                                         const engine::Camera* camera) {
    if (!element) return {0, 0};
    const engine::Vector3 at = element->position();
    if (!camera) return {at.x, at.y};
    const engine::Ray ray = camera->ScreenPointToRay({at.x, at.y});
    // The element's plane: through its position, facing along its forward axis.
    const engine::Vector3 normal = element->forward();
    const float facing = engine::Vector3::Dot(normal, ray.direction);
    if (std::fabs(facing) < 1e-6f) return {0, 0};
    const float distance = engine::Vector3::Dot(at - ray.origin, normal) / facing;
    if (distance < 0) return {0, 0};
    const engine::Vector3 hit = ray.GetPoint(distance);
    return {hit.x, hit.y};
}

// The returned reference survives later insertions, since a std::map never moves its nodes, but
// not Reset, which clears the map.
const engine::WaitForSeconds& Helpers::GetWait(float time) {
    auto it = WaitDictionary.find(time);
    if (it == WaitDictionary.end())
        it = WaitDictionary.emplace(time, engine::WaitForSeconds{time}).first;
    return it->second;
}

engine::Vector3 Helpers::NearestPoint(engine::Vector3 lineStart, engine::Vector3 lineEnd,
                                      engine::Vector3 point) {
    engine::Vector3 d = lineEnd - lineStart;
    const float length = d.Length();
    // Too short to have a direction: 0 / 0 would make every coordinate NaN.
    if (!(length > 1e-5f)) return lineStart;
    d = d / length;
    // The distance along the unit direction, not clamped to the ends: from (0, 0, 0) to (10, 0,
    // 0), the point (12, 3, 0) gives t = 12 and the result (12, 0, 0).
    const float t = engine::Vector3::Dot(point - lineStart, d) / engine::Vector3::Dot(d, d);
    return lineStart + d * t;
}

void Helpers::DestroyAllChildren(engine::Transform* t) {
    if (!t) return;
    // Walks the live list, which works because these destroys wait until the end of the frame.
    for (engine::Transform* child : t->children()) engine::Destroy(child->gameObject());
}

void Helpers::DestroyAllChildrenImmediate(engine::Transform* t) {
    if (!t) return;
    // A copy: each immediate destroy takes the child out of the list being walked.
    const std::vector<engine::Transform*> children = t->children();
    for (engine::Transform* child : children) engine::DestroyImmediate(child->gameObject());
}

void Helpers::Reset() {
    (void)registered;
    eventDataCurrentPosition.reset();
    results = {};
    WaitDictionary.clear();
}

}  // namespace Tintwell
