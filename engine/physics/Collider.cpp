/*
 * Tests a ray against a sphere, a box or a mesh's triangles and reports the entry distance and
 * world normal. Enabling a collider enters it in the Physics list, whose casts call IntersectRay
 * with a unit direction and the farthest distance still of interest. Box and mesh first move the
 * ray into local space through LocalRay, which also refreshes the cached inverse matrix that
 * NormalToWorld reads, so LocalRay must run first. The sphere works in world space. Outputs are
 * written only on a hit.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"

namespace engine {

// ---- Collider ----------------------------------------------------------------------------

void Collider::OnEnable() {
    // AddCollider ignores a collider already listed and inserts by creation order, so enabling
    // order does not affect ties between hits.
    Physics::AddCollider(this);
}

void Collider::OnDisable() {
    Physics::RemoveCollider(this);
}

bool Collider::LocalRay(const Ray& world, Vector3& origin, Vector3& direction) const {
    const Transform* t = transform();
    if (t->version() != _cachedVersion) {
        const Matrix4& m = t->LocalToWorld();
        const float det = m.At(0, 0) * (m.At(1, 1) * m.At(2, 2) - m.At(1, 2) * m.At(2, 1)) -
                          m.At(0, 1) * (m.At(1, 0) * m.At(2, 2) - m.At(1, 2) * m.At(2, 0)) +
                          m.At(0, 2) * (m.At(1, 0) * m.At(2, 1) - m.At(1, 1) * m.At(2, 0));
        // Written as a negated comparison so that a NaN determinant also counts as flat. A scale
        // of (1, 0, 1) gives 0 and is flat; 0.001 on each axis gives about 1e-9 and is not.
        _flat = !(std::fabs(det) > 1e-18f);
        _worldToLocal = m.Inverse();
        _cachedVersion = t->version();
    }
    if (_flat) return false;
    // The direction is not renormalised: a point at parameter t is the same point in both
    // spaces, so local hit parameters are world distances.
    origin = _worldToLocal.MultiplyPoint3x4(world.origin);
    // With a uniform scale of 2, a world origin 10 units away becomes 5 and the direction's length
    // 0.5, so the hit parameter is still 10.
    direction = _worldToLocal.MultiplyVector(world.direction);
    return true;
}

Vector3 Collider::NormalToWorld(Vector3 n) const {
    // Normals go through the inverse transpose of the object's matrix.
    const Matrix4& w = _worldToLocal;
    // The swapped indices apply the transpose of the inverse. Under scale (2, 1, 1), local (1, 1,
    // 0) becomes (0.5, 1, 0) before normalizing, which keeps it perpendicular to the stretched
    // surface.
    const Vector3 v{w.At(0, 0) * n.x + w.At(1, 0) * n.y + w.At(2, 0) * n.z,
                    w.At(0, 1) * n.x + w.At(1, 1) * n.y + w.At(2, 1) * n.z,
                    w.At(0, 2) * n.x + w.At(1, 2) * n.y + w.At(2, 2) * n.z};
    return v.Normalized();
}

// ---- Sphere ------------------------------------------------------------------------------

bool SphereCollider::IntersectRay(const Ray& ray, float maxDistance, float& distance,
                                  Vector3& normal) const {
    const Transform* t = transform();
    const Vector3 s = t->lossyScale();
    const float r = radius * std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z)));
    if (!(r > 0)) return false;  // a point has nothing to hit
    const Vector3 c = t->TransformPoint(center);
    const Vector3 oc = ray.origin - c;
    const float b = Vector3::Dot(oc, ray.direction);
    // The unit direction reduces the quadratic to t² + 2bt + cc = 0. Starting 5 from the centre of
    // a radius 1 sphere and aiming at it, b = -5, cc = 24, disc = 1 and the hit is at 4.
    const float cc = Vector3::Dot(oc, oc) - r * r;
    if (cc <= 0) return false;  // starts inside
    const float disc = b * b - cc;
    if (disc < 0) return false;
    const float hit = -b - std::sqrt(disc);
    // From outside, both roots have the same sign, so a negative nearer root means the sphere lies
    // behind.
    if (hit < 0 || hit > maxDistance) return false;
    distance = hit;
    normal = (ray.GetPoint(hit) - c) / r;
    return true;
}

// ---- Box ---------------------------------------------------------------------------------

bool BoxCollider::IntersectRay(const Ray& ray, float maxDistance, float& distance,
                               Vector3& normal) const {
    Vector3 o, d;
    if (!LocalRay(ray, o, d)) return false;
    // The ray is inside the box where its intervals for the three axes overlap: from the latest
    // entry to the earliest exit. For a unit box at the origin and a ray from (0, 0, -3) along +z,
    // z gives 2.5 to 3.5, so it enters at 2.5 with normal -z.
    float enter = -Physics::Infinity, exit = Physics::Infinity;
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        const float half = std::fabs(size[i]) * 0.5f;
        const float lo = center[i] - half, hi = center[i] + half;
        // Dividing by a zero component could give 0/0, a NaN that would spoil the comparisons
        // below.
        if (std::fabs(d[i]) < 1e-20f) {
            if (o[i] < lo || o[i] > hi) return false;  // parallel and outside this slab
            continue;
        }
        float t1 = (lo - o[i]) / d[i], t2 = (hi - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) {
            enter = t1;
            enterAxis = i;
        }
        exit = std::min(exit, t2);
        if (enter > exit) return false;
    }
    if (enterAxis < 0 || enter < 0 || enter > maxDistance) return false;  // inside or behind
    Vector3 n;
    n[enterAxis] = d[enterAxis] > 0 ? -1.0f : 1.0f;
    distance = enter;
    normal = NormalToWorld(n);
    return true;
}

// ---- Mesh --------------------------------------------------------------------------------

void MeshCollider::OnEnable() {
    if (!sharedMesh)
        if (const MeshFilter* f = GetComponent<MeshFilter>()) sharedMesh = f->mesh;
    Collider::OnEnable();
}

const Mesh* MeshCollider::CurrentMesh() const {
    // An assigned mesh takes precedence, including one OnEnable copied from the filter.
    if (sharedMesh) return sharedMesh;
    // The filter may have received its mesh after this collider was enabled.
    const MeshFilter* f = GetComponent<MeshFilter>();
    return f ? f->mesh : nullptr;
}

bool MeshCollider::IntersectRay(const Ray& ray, float maxDistance, float& distance,
                                Vector3& normal) const {
    const Mesh* mesh = CurrentMesh();
    if (!mesh || mesh->indices.size() < 3) return false;
    Vector3 o, d;
    if (!LocalRay(ray, o, d)) return false;

    // Both pointer and version are compared, because different meshes can have equal version
    // numbers.
    if (mesh != _boundsMesh || mesh->version() != _boundsVersion) {
        // Starts inverted so the first vertex sets both corners. With no vertices the centre
        // becomes NaN, the sphere test rejects nothing, and the index check below skips every
        // triangle.
        Vector3 lo{Physics::Infinity, Physics::Infinity, Physics::Infinity};
        Vector3 hi = -lo;
        for (const Vector3& v : mesh->vertices)
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], v[i]);
                hi[i] = std::max(hi[i], v[i]);
            }
        _boundsCenter = (lo + hi) * 0.5f;
        _boundsRadius = (hi - lo).Length() * 0.5f;
        _boundsMesh = mesh;
        _boundsVersion = mesh->version();
    }
    {
        // Skip the triangles when the ray misses the mesh's bounding sphere.
        const Vector3 oc = o - _boundsCenter;
        const float a = Vector3::Dot(d, d);
        const float b = Vector3::Dot(oc, d);
        const float c = Vector3::Dot(oc, oc) - _boundsRadius * _boundsRadius * 1.0001f;
        // Rejects a ray that starts outside the sphere and either heads away or passes by. The
        // local direction may not be unit length, hence the factor a.
        if (c > 0 && (b > 0 || b * b - a * c < 0)) return false;
    }

    const auto& v = mesh->vertices;
    const auto& idx = mesh->indices;
    float best = maxDistance;
    bool found = false;
    Vector3 bestNormal;
    for (size_t k = 0; k + 2 < idx.size(); k += 3) {
        if (idx[k] >= v.size() || idx[k + 1] >= v.size() || idx[k + 2] >= v.size())
            continue;  // a broken index made in code: skip the triangle rather than read past
        const Vector3 a = v[idx[k]], e1 = v[idx[k + 1]] - a, e2 = v[idx[k + 2]] - a;
        const Vector3 p = Vector3::Cross(d, e2);
        const float det = Vector3::Dot(e1, p);
        // Only the size of det is tested, not its sign, so triangles are hit from both faces.
        if (std::fabs(det) < 1e-20f) continue;  // parallel to the triangle
        const float inv = 1 / det;
        const Vector3 tv = o - a;
        const float u = Vector3::Dot(tv, p) * inv;
        if (u < 0 || u > 1) continue;
        const Vector3 q = Vector3::Cross(tv, e1);
        const float w = Vector3::Dot(d, q) * inv;
        if (w < 0 || u + w > 1) continue;
        const float t = Vector3::Dot(e2, q) * inv;
        // A first hit exactly at maxDistance counts; after that an equal distance keeps the
        // earlier triangle.
        if (t < 0 || t > best || (found && t == best)) continue;
        best = t;
        found = true;
        bestNormal = Vector3::Cross(e1, e2);
    }
    if (!found) return false;
    distance = best;
    normal = NormalToWorld(bestNormal);
    if (Vector3::Dot(normal, ray.direction) > 0) normal = -normal;  // the face the ray meets
    return true;
}

}  // namespace engine
