// Ray casts against the enabled colliders of the loaded scenes. The physics world keeps the
// list of enabled colliders itself (colliders join when enabled and leave when disabled), so a
// cast never walks the scene and never allocates. Picking, hint taps, the camera's drag lock
// and the tutorials cast rays from the camera through a screen point.
#pragma once

#include <limits>
#include <span>

#include "engine/core/Layers.h"
#include "engine/math/Ray.h"
#include "engine/physics/Collider.h"

namespace engine {

struct RaycastHit {
    Vector3 point;   // where the ray enters the collider, world space
    Vector3 normal;  // surface normal there, world space, unit length
    float distance = 0;
    Collider* collider = nullptr;

    GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
    Transform* transform() const { return collider ? collider->transform() : nullptr; }
};

class Physics {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The nearest hit within `maxDistance` on a layer of `mask`; false (and `hit` untouched)
    // when nothing is hit.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        LayerMask mask = Layers::DefaultRaycastLayers());
    static bool Raycast(const Ray& ray, float maxDistance = Infinity,
                        LayerMask mask = Layers::DefaultRaycastLayers());

    // Fills `buffer` with the hits, nearest first (equal distances in the order the colliders
    // were created), and returns how many it holds. When more colliders are hit than the
    // buffer holds, the farthest are dropped.
    static int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> buffer,
                               float maxDistance = Infinity,
                               LayerMask mask = Layers::DefaultRaycastLayers());

    // Enabled colliders in creation order (what ray casts consider).
    static std::span<Collider* const> Colliders();

    // The world's side of the collider lifecycle.
    static void AddCollider(Collider* c);
    static void RemoveCollider(Collider* c);
    static void Reset();
};

// Registers SphereCollider, BoxCollider and MeshCollider for content files.
void RegisterPhysicsTypes();

}  // namespace engine
