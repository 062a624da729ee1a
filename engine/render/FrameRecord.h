// A frame's drawing as a list of commands, made before anything reaches the backend, and the part
// of the screen where it differs from the frame shown last. Graphics records each frame, asks
// for the damage, and hands the backend only that part (or nothing, when the picture is the same).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Mesh;
class Material;

// A box of screen pixels, origin bottom left; empty when x1 <= x0 or y1 <= y0.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    void Add(const PixelBox& o);
    PixelRect rect() const { return {x0, y0, x1 - x0, y1 - y0}; }
};

// Where a frame differs from the one before: a few boxes, apart where the changes lie apart (a
// bird bobbing at one end of the screen, a label at the other), or the whole screen.
struct FrameDamage {
    static constexpr int MaxBoxes = 4;
    PixelBox boxes[MaxBoxes];
    int count = 0;
    bool whole = false;
    bool empty() const { return !whole && count == 0; }
    void Add(const PixelBox& box);
    int64_t Area() const;
};

struct FrameCommand {
    enum class Kind : uint8_t { Viewport, Clear, ViewProjection, Scissor, Draw };
    Kind kind = Kind::Draw;
    // Viewport, Scissor (hasRect false = no scissor)
    PixelRect rect;
    bool hasRect = false;
    // Clear
    bool colour = false, depth = false;
    Color colourValue;
    // ViewProjection: what the backend gets; Draw: view * projection in force, for its box
    Matrix4 view, projection;
    // Draw
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Matrix4 objectToWorld;
    Matrix4 viewProjection;
    uint32_t meshVersion = 0, materialVersion = 0, shaderVersion = 0;
    uint32_t textureStamp = 0;  // the material's textures' versions, folded
    bool animated = false;      // its shader reads the time: its pixels change every frame
    PixelBox box;               // the pixels the draw may touch; computed when first needed
    bool boxKnown = false;
};

class FrameRecord {
public:
    void Clear() { _commands.clear(); }
    void SetViewport(const PixelRect& rect);
    void ClearTarget(bool colour, Color value, bool depth);
    void SetViewProjection(const Matrix4& view, const Matrix4& projection);
    void SetScissor(const PixelRect* rect);
    void Draw(const Mesh& mesh, const Material& material, const Matrix4& objectToWorld);

    const std::vector<FrameCommand>& commands() const { return _commands; }
    int drawCount() const;
    // Hands every command to the backend, in order.
    void Replay(RenderBackend& backend) const;

    // The pixels of a width x height screen where this frame may differ from `shown`, the frame
    // drawn last at that size; the whole screen when the two cannot be compared command by
    // command. Fills in the boxes of this frame's draws (and keeps meshes' vertices to compare
    // with next time in `meshes`).
    class MeshMemory;
    FrameDamage DamageSince(FrameRecord& shown, int width, int height, MeshMemory& meshes);
    // The part of a width x height screen where what is drawn before the overlays may show: the
    // screen less the bands (full width or full height) that opaque rectangles painted after
    // the last colour clear cover (Mesh::coverIndexCount). What lies outside it need not be
    // drawn at all.
    PixelBox Uncovered(int width, int height) const;

private:
    Matrix4 _view, _projection, _viewProjection;
    std::vector<FrameCommand> _commands;
};

// The vertices of the meshes drawn last, so a mesh edited in place (a user interface batch
// whose one label changed) damages only its changed triangles rather than its whole extent.
class FrameRecord::MeshMemory {
public:
    struct Kept {
        const Mesh* mesh = nullptr;
        uint32_t version = 0;
        bool seen = false;
        std::vector<float> data;  // position, uv, colour per vertex
        std::vector<uint32_t> indices;
    };
    Kept* Find(const Mesh* mesh);
    Kept& Remember(const Mesh& mesh);  // copies the mesh as it is now
    void BeginFrame();
    void EndFrame();  // forgets meshes not drawn this frame
    void Clear() { _kept.clear(); }

    // Scratch for comparing, kept so that steady frames do not allocate.
    std::vector<float> scratch;
    std::vector<uint8_t> changed;

private:
    std::vector<Kept> _kept;
};

}  // namespace engine
