// What a renderer must do for the engine: frames, clears, draws of a mesh with a material, and
// reading the pixels back. Graphics (Graphics.h) drives it; the GLES3 backend (gl/) and the null
// backend (NullBackend.h) implement it. Nothing outside backend files makes GL calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4.h"

namespace engine {

class Mesh;
class Material;
class Shader;

// Pixel rectangle, origin bottom left (the framebuffer's convention).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class RenderBackend {
public:
    RenderBackend();
    virtual ~RenderBackend();
    RenderBackend(const RenderBackend&) = delete;
    RenderBackend& operator=(const RenderBackend&) = delete;

    virtual const char* name() const = 0;
    // False for the null backend: nothing is drawn and there are no pixels to read.
    virtual bool drawsPixels() const = 0;

    virtual void BeginFrame(int width, int height) = 0;
    // True when the backend draws into a picture it keeps from frame to frame and shows whole
    // at EndFrame: a frame may then redraw only its damage (SetDamage), or not be drawn at all
    // and the kept picture stays as it is.
    virtual bool keepsFrames() const { return false; }
    // Right after BeginFrame: only `rect` of the kept picture differs from this frame; the
    // frame's commands are then carried out within it, and the rest is shown as it was.
    virtual void SetDamage(const PixelRect& rect) { (void)rect; }
    // The platform says its screen buffer keeps what was drawn into it until it is drawn over
    // (an offscreen surface, whose swap does nothing): a frame can then be kept right there,
    // without a picture of its own to copy from. Not so for a window's swapped buffers.
    virtual void SetScreenKeepsPixels(bool keeps) { (void)keeps; }
    // Right after BeginFrame: outside `rect`, the opaque panels of meshes drawn later in the
    // frame (Mesh::coverIndexCount) paint over every pixel, so what is drawn before the first
    // of those meshes, a kept picture included, needs to reach only `rect`.
    virtual void SetUncovered(const PixelRect& rect) { (void)rect; }
    virtual void SetViewport(const PixelRect& rect) = 0;
    virtual void Clear(bool colour, Color colourValue, bool depth) = 0;
    // Camera matrices for the draws that follow.
    virtual void SetViewProjection(const Matrix4& view, const Matrix4& projection) = 0;
    // Limits the draws that follow to `rect`; nullptr turns the limit off.
    virtual void SetScissor(const PixelRect* rect) = 0;
    virtual void Draw(const Mesh& mesh, const Material& material, const Matrix4& objectToWorld) = 0;
    virtual void EndFrame() = 0;
    // Waits until the GPU has carried out every command so far (benchmarks time whole frames
    // with it). Backends without a GPU return at once.
    virtual void Finish() {}
    // How many frames the CPU may queue ahead of the GPU before BeginFrame waits (at most 2;
    // 0 = never wait, for a host such as the browser that paces frames itself).
    virtual void SetMaxFramesInFlight(int frames) { (void)frames; }
    // Where shader programs built by the driver may be kept for later runs (empty: nowhere).
    // Backends without such programs ignore it.
    virtual void SetProgramCacheDir(const std::string& dir) { (void)dir; }

    // The frame drawn last, RGBA8, top row first. False when the backend has no pixels.
    virtual bool ReadPixels(int* width, int* height, std::vector<uint8_t>& rgba) = 0;
    // Compiles and links the shader now rather than at its first draw. On failure `error`
    // holds the compiler's messages with file and line of the shader's sources.
    virtual bool PrepareShader(const Shader& shader, std::string* error) = 0;
    // Hands the shader's program to the driver to build without waiting for it; its first
    // draw (or PrepareShader) waits and reports a failure. Starting every program a frame uses
    // before its first draw lets a driver that builds on threads of its own build them side by
    // side. Backends without programs ignore it.
    virtual void BeginBuilding(const Shader& shader) { (void)shader; }
    // Called by GpuSlot when a resource goes away.
    virtual void ReleaseSlot(uint32_t handle) = 0;

    // Distinguishes backend instances, so a GpuSlot filled by an earlier one reads as empty.
    uint32_t serial() const { return _serial; }
    int drawCalls() const { return _drawCalls; }  // since the last BeginFrame
    // Pixels shaded into kept pictures since the last BeginFrame: the whole picture when it is
    // drawn again, the changed box when only that is, none when it is copied as it is.
    int64_t keptPixelsShaded() const { return _keptPixelsShaded; }
    // Pixels of kept pictures copied into the frame since the last BeginFrame.
    int64_t keptPixelsCopied() const { return _keptPixelsCopied; }

protected:
    int _drawCalls = 0;
    int64_t _keptPixelsShaded = 0;
    int64_t _keptPixelsCopied = 0;

private:
    uint32_t _serial;
};

}  // namespace engine
