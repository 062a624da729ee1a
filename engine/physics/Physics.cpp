#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/assets/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"

namespace engine {

namespace {

std::vector<Collider*>& World() {
    // Enabled colliders, in creation order.
    return Statics::StateOf<std::vector<Collider*>>(&Physics::Reset);
}

bool CreatedBefore(const Collider* a, const Collider* b) {
    return Runtime::SequenceOf(a) < Runtime::SequenceOf(b);
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A ray with a unit direction, or false when it cannot hit anything: no direction to cast
// along, or a NaN or infinite origin or direction (a camera fed non-finite values), whose
// distances would compare false both ways. An infinite maxDistance is the unbounded default.
bool Prepare(const Ray& in, Ray& out, float maxDistance) {
    if (!(maxDistance >= 0)) return false;
    if (!Finite(in.origin) || !Finite(in.direction)) return false;
    const Vector3 d = in.direction.Normalized();
    if (!Finite(d) || d.SqrLength() == 0) return false;
    out.origin = in.origin;
    out.direction = d;
    return true;
}

}  // namespace

void Physics::AddCollider(Collider* c) {
    auto& w = World();
    const auto it = std::upper_bound(w.begin(), w.end(), c, CreatedBefore);
    if (it != w.begin() && *(it - 1) == c) return;
    w.insert(it, c);
}

void Physics::RemoveCollider(Collider* c) {
    auto& w = World();
    const auto it = std::find(w.begin(), w.end(), c);
    if (it != w.end()) w.erase(it);
}

void Physics::Reset() {
    World().clear();
}

std::span<Collider* const> Physics::Colliders() {
    return World();
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask) {
    Ray r;
    if (!Prepare(ray, r, maxDistance)) return false;
    bool found = false;
    float best = maxDistance;
    for (Collider* c : World()) {
        if (!mask.Contains(c->gameObject()->layer())) continue;
        float d;
        Vector3 n;
        // Strictly nearer only: among equal distances the earlier-created collider wins.
        if (!c->IntersectRay(r, best, d, n) || (found && d >= best)) continue;
        found = true;
        best = d;
        hit.collider = c;
        hit.distance = d;
        hit.normal = n;
    }
    if (found) hit.point = r.GetPoint(hit.distance);
    return found;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, LayerMask mask) {
    RaycastHit unused;
    return Raycast(ray, unused, maxDistance, mask);
}

int Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> buffer, float maxDistance,
                             LayerMask mask) {
    Ray r;
    if (buffer.empty() || !Prepare(ray, r, maxDistance)) return 0;
    const size_t cap = buffer.size();
    size_t count = 0;
    for (Collider* c : World()) {
        if (!mask.Contains(c->gameObject()->layer())) continue;
        float d;
        Vector3 n;
        // Once the buffer is full only hits nearer than its farthest can get in.
        const float limit = count == cap ? buffer[cap - 1].distance : maxDistance;
        if (!c->IntersectRay(r, limit, d, n) || !(d >= 0)) continue;
        if (count == cap && !(d < limit)) continue;
        // Insert after every hit at the same distance, so ties keep creation order.
        size_t at = count;
        while (at > 0 && buffer[at - 1].distance > d) --at;
        if (at >= cap) continue;  // never past the end, whatever the comparisons said
        const size_t last = count < cap ? count : cap - 1;
        for (size_t i = last; i > at; --i) buffer[i] = buffer[i - 1];
        buffer[at] = RaycastHit{r.GetPoint(d), n, d, c};
        if (count < cap) ++count;
    }
    return static_cast<int>(count);
}

void RegisterPhysicsTypes() {
    Registry::AddComponent<SphereCollider>();
    Registry::AddComponent<BoxCollider>();
    Registry::AddComponent<MeshCollider>();
}

}  // namespace engine
