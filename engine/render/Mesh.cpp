/*
 * Checks a loaded mesh's arrays against each other and builds simple flat shapes in code. The
 * builders return by value without calling OnLoaded, so each has to keep its rules itself: one uv
 * per vertex, and indices in threes that stay below the vertex count.
 */
#include "engine/render/Mesh.h"

#include <cmath>
#include <string>

namespace engine {

void Mesh::OnLoaded() {
    const std::string who = assetPath().empty() ? "mesh" : assetPath();
    if (!uv.empty() && uv.size() != vertices.size())
        throw LoadError(who + ": uv has " + std::to_string(uv.size()) + " entries for " +
                        std::to_string(vertices.size()) + " vertices");
    if (!colors.empty() && colors.size() != vertices.size())
        throw LoadError(who + ": colors has " + std::to_string(colors.size()) + " entries for " +
                        std::to_string(vertices.size()) + " vertices");
    if (indices.size() % 3 != 0) throw LoadError(who + ": indices must come in threes");
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= vertices.size())
            throw LoadError(who + ": indices[" + std::to_string(i) +
                            "] = " + std::to_string(indices[i]) + " is past the last vertex");
    // Reached only when all checks have passed, so a rejected mesh keeps its old version.
    MarkChanged();
}

Mesh Mesh::Quad() {
    Mesh m;
    m.vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    m.uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The two triangles share the diagonal 0-2 and both run counter-clockwise seen from +z.
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

Mesh Mesh::QuadXZ() {
    Mesh m;
    m.vertices = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
    m.uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Counter-clockwise seen from above (+y looking down).
    m.indices = {0, 2, 1, 0, 3, 2};
    return m;
}

Mesh Mesh::Disc(int segments) {
    Mesh m;
    // Fewer than three outer vertices would enclose no area.
    if (segments < 3) segments = 3;
    m.vertices.push_back({0, 0, 0});
    m.uv.push_back({0.5f, 0.5f});
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * Pi * static_cast<float>(i) / static_cast<float>(segments);
        const float x = 0.5f * std::cos(a), y = 0.5f * std::sin(a);
        m.vertices.push_back({x, y, 0});
        m.uv.push_back({x + 0.5f, y + 0.5f});
    }
    for (int i = 0; i < segments; ++i) {
        m.indices.push_back(0);
        m.indices.push_back(static_cast<uint32_t>(1 + i));
        // The modulo closes the ring: with 48 segments the last triangle is 0, 48, 1.
        m.indices.push_back(static_cast<uint32_t>(1 + (i + 1) % segments));
    }
    return m;
}

Mesh Mesh::Triangle() {
    Mesh m;
    // h is the height, about 0.866. The apex at 0.577 and the base at -0.289 average to y = 0.
    const float h = std::sqrt(3.0f) / 2.0f;
    m.vertices = {{0, 2 * h / 3, 0}, {-0.5f, -h / 3, 0}, {0.5f, -h / 3, 0}};
    m.uv = {{0.5f, 1}, {0, 0}, {1, 0}};
    m.indices = {0, 1, 2};
    return m;
}

}  // namespace engine
