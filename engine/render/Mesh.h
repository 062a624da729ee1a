// CPU-side triangle mesh (positions, uvs, colours, indices) and the MeshFilter component that
// gives an object its mesh. Renderers upload it; mesh colliders ray-cast against it. A mesh is
// an asset ({"type": "Mesh", "vertices": [[x,y,z], ...], "indices": [...]}) or made in code.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/GpuSlot.h"

namespace engine {

class Mesh : public Asset {
public:
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;        // empty, or one per vertex
    std::vector<Color> colors;      // empty, or one per vertex
    std::vector<uint32_t> indices;  // three per triangle
    // How many leading indices draw opaque rectangles (two triangles each, overlapping nothing
    // earlier in the mesh) that paint the pixels they cover whole: nothing drawn before them in
    // the frame shows there. The first opaqueIndexCount of them have their edges on whole pixels
    // too, so every pixel they touch is painted: a blending shader draws those without blending.
    // The user interface's batches set both; 0 for every other mesh.
    uint32_t coverIndexCount = 0;
    uint32_t opaqueIndexCount = 0;  // at most coverIndexCount

    template <class F>
    void Fields(F& f) {
        f("vertices", vertices);
        f("uv", uv);
        f("colors", colors);
        f("indices", indices);
    }
    // Checks the arrays agree (called after loading); throws LoadError naming the asset.
    void OnLoaded();

    // Bumped whenever the data changes, so GPU buffers and collider caches know to refresh.
    uint32_t version() const { return _version; }
    void MarkChanged() { ++_version; }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }

    // Unit quad in the x-y plane centred on the origin, uv 0..1.
    static Mesh Quad();
    // Unit quad in the x-z plane (for boards seen from above), normal +y.
    static Mesh QuadXZ();
    // Disc of radius 0.5 in the x-y plane with `segments` outer vertices.
    static Mesh Disc(int segments = 48);
    // Equilateral triangle of side 1 in the x-y plane, centroid at the origin, apex toward +y.
    static Mesh Triangle();

    // The backend's buffers for this mesh (see GpuSlot.h).
    mutable GpuSlot gpu;

private:
    uint32_t _version = 1;
};

class MeshFilter : public Component {
public:
    Mesh* mesh = nullptr;

    template <class F>
    void Fields(F& f) {
        f("mesh", mesh);
    }
};

}  // namespace engine
