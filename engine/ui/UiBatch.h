// The CPU side of drawing a canvas: its graphics turned into one vertex list, one index list
// and a few draw commands (a new command only where the texture changes; untextured SDF shapes
// join any command). Built every frame by the UI renderer, and by tests and benchmarks that
// count draw calls without a GPU. Buffers keep their capacity, so a steady HUD allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/ui/Canvas.h"

namespace engine {

// What the fragment shader does with a vertex (UiVertex::fill.x).
enum class UiMode : int {
    Shape = 0,    // signed-distance rounded box / ring, no texture
    Text = 1,     // glyph from a distance-field font atlas
    Texture = 2,  // texture times colour, clipped by the rounded box
};

struct UiVertex {
    Vector3 position;  // overlay: screen pixels (z 0); world space: world units
    Vector2 uv;        // texture coordinates (atlas, image), 0 when unused
    uint32_t color;    // RGBA8, straight alpha, R in the lowest byte
    Vector2 local;     // position relative to the shape's centre, element units
    Vector4 shape;     // half width, half height, corner radius, ring thickness (0 = solid)
    Vector4 fill;      // mode, radial fill amount (>= 1: none), start angle (radians), +1 ccw/-1 cw
    Vector2 dash;      // rings: dash count (0 = solid band), painted share of each dash period
};

struct UiDrawCommand {
    const Asset* texture = nullptr;  // a Font (its atlas) or a texture asset; nullptr = none
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct UiBatch {
    const Canvas* canvas = nullptr;
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;
    std::vector<CanvasEntry> entries;  // the graphics drawn, back to front
    // entryStart[i] is the first vertex of entries[i]; one more entry holds the end.
    std::vector<uint32_t> entryStart;
    void Clear() {
        canvas = nullptr;
        entryStart.clear();
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

uint32_t PackColor(Color c);

// Appends quads to a batch and keeps its draw commands.
class UiMeshWriter {
public:
    explicit UiMeshWriter(UiBatch& batch) : _batch(batch) {}

    // Corners in the order bottom left, top left, top right, bottom right.
    void Quad(const Vector3 position[4], const Vector2 local[4], const Vector2 uv[4],
              uint32_t color, Vector4 shape, Vector4 fill, const Asset* texture,
              Vector2 dash = {0, 0});

private:
    UiBatch& _batch;
};

// Fills `batch` with the canvas's graphics, back to front.
void BuildCanvasBatch(const Canvas& canvas, UiBatch& batch);

}  // namespace engine
