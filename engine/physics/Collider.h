// Ray-cast shapes attached to objects: SphereCollider, BoxCollider and MeshCollider. Each lies
// on its object's layer and takes part in ray casts (Physics.h) only while it is enabled and
// its object is active. The board's draggables, birds and tutorial markers carry them; the
// spawner adds them in code, scenes author them as components.
#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector.h"
#include "engine/render/Mesh.h"

namespace engine {

class Collider : public Component {
public:
    // Distance along `ray` (unit direction) to where it enters the shape, if that is within
    // `maxDistance`; `normal` is the world surface normal there. A ray that starts inside a
    // sphere or a box does not hit it.
    virtual bool IntersectRay(const Ray& ray, float maxDistance, float& distance,
                              Vector3& normal) const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

    // World -> local matrix of the object, recomputed only when the transform moved. Returns
    // false when the object is scaled flat (no volume to hit).
    bool LocalRay(const Ray& world, Vector3& origin, Vector3& direction) const;
    Vector3 NormalToWorld(Vector3 localNormal) const;

private:
    mutable uint32_t _cachedVersion = 0;
    mutable const Transform* _cachedFor = nullptr;
    mutable Matrix4 _worldToLocal;
    mutable bool _flat = false;
};

// A sphere around `center` (local), its radius scaled by the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    Vector3 center;       // local position of the centre
    float radius = 0.5f;  // in local units

    template <class F>
    void Fields(F& f) {
        f("center", center);
        f("radius", radius);
    }
    bool IntersectRay(const Ray& ray, float maxDistance, float& distance,
                      Vector3& normal) const override;
};

// A box of `size` around `center`, turned and scaled with the object.
class BoxCollider : public Collider {
public:
    Vector3 center;         // local position of the centre
    Vector3 size{1, 1, 1};  // full extent along each local axis

    template <class F>
    void Fields(F& f) {
        f("center", center);
        f("size", size);
    }
    bool IntersectRay(const Ray& ray, float maxDistance, float& distance,
                      Vector3& normal) const override;
};

// The triangles of a mesh, turned and scaled with the object; both faces are hit. Without a
// mesh of its own it takes the mesh of the object's MeshFilter.
class MeshCollider : public Collider {
public:
    Mesh* sharedMesh = nullptr;  // the mesh filter's mesh when left empty

    template <class F>
    void Fields(F& f) {
        f("sharedMesh", sharedMesh);
    }
    bool IntersectRay(const Ray& ray, float maxDistance, float& distance,
                      Vector3& normal) const override;

protected:
    void OnEnable() override;

private:
    const Mesh* CurrentMesh() const;
    // Local bounding sphere of the mesh, for a cheap first test.
    mutable const Mesh* _boundsMesh = nullptr;
    mutable uint32_t _boundsVersion = 0;
    mutable Vector3 _boundsCenter;
    mutable float _boundsRadius = 0;
};

}  // namespace engine
