// The render service of the frame loop. The platform layer hands it the backend of its surface;
// in the Render stage it draws every enabled camera by ascending depth (the MeshRenderers of the
// layers the camera sees, sorted by queue, sorting order, distance), then the overlay passes.
//
// Overlay passes are how screen-space layers (the UI's canvases) draw after the world: a module
// registers a function once with AddOverlayPass; each frame, after the cameras, the passes run
// in ascending order and draw with SetViewProjection / DrawMesh / SetScissor below, e.g.
//   Graphics::SetViewProjection(Matrix4::Identity(), Graphics::ScreenPixelProjection());
//   Graphics::DrawMesh(batchMesh, uiMaterial, Matrix4::Identity());
// A pass may bring its own shader and batch into its own meshes (bump Mesh::MarkChanged after
// editing one so the backend re-uploads it).
#pragma once

#include <vector>

#include "engine/math/Matrix4.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class MeshRenderer;

class Graphics {
public:
    // Installs the backend of the current surface (not owned) and registers the render stage.
    // nullptr removes it: frames then draw nothing.
    static void SetBackend(RenderBackend* backend);
    static RenderBackend* backend();

    // The Render stage: cameras, then overlays. Called by the frame loop.
    static void RenderFrame();

    using OverlayPass = void (*)();
    // Passes belong to modules, like frame hooks: they stay registered across Statics resets.
    // Adding the same pass twice is a no-op. Lower order draws first.
    static void AddOverlayPass(OverlayPass pass, int order = 0);
    static void RemoveOverlayPass(OverlayPass pass);

    // Immediate drawing, for overlay passes and tools. Valid only while RenderFrame runs, that
    // is from inside an overlay pass.
    static void SetViewProjection(const Matrix4& view, const Matrix4& projection);
    static void DrawMesh(const Mesh& mesh, const Material& material, const Matrix4& objectToWorld);
    static void SetScissor(const PixelRect* rect);
    // Pixel coordinates of the screen (origin bottom left) to clip space.
    static Matrix4 ScreenPixelProjection();

    // What the last frame did, for tests and benchmarks.
    struct FrameStats {
        int cameras = 0;
        int renderers = 0;  // mesh renderers drawn (summed over cameras)
        int drawCalls = 0;  // including overlay draws
        // False when the picture was the one the backend kept from the frame before: nothing
        // was drawn and there is nothing new to show.
        bool redrawn = true;
        int64_t redrawnPixels = 0;  // the screen's pixels drawn again (the damage's area)
    };
    static const FrameStats& lastFrame();

    // A backend that keeps its last frame (RenderBackend::keepsFrames) is handed only the part
    // of a frame that differs from it. This makes the next frame draw everything, for code that
    // changed the picture behind the render service's back (a test drawing on its own).
    static void RedrawEverything();
    // False: frames draw nothing and leave the kept picture on screen (RenderFrame returns at
    // once, redrawn false); the next frame that draws shows every change since. Only a backend
    // that keeps its frames can hold one back; others draw regardless.
    static void SetDrawing(bool draw);

    // Called by MeshRenderer and Camera when they are enabled and disabled.
    static void AddRenderer(MeshRenderer* renderer);
    static void RemoveRenderer(MeshRenderer* renderer);
    static void AddCamera(Camera* camera);
    static void RemoveCamera(Camera* camera);

    static void Reset();
};

}  // namespace engine
