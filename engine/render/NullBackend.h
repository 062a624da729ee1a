// The renderer of runs that need no pixels (logic tests, bots without screenshots): it accepts
// every call, counts draws, and draws nothing. Shaders, materials and their defaults still work
// because they live on the CPU.
#pragma once

#include "engine/render/RenderBackend.h"

namespace engine {

class NullBackend final : public RenderBackend {
public:
    const char* name() const override { return "null"; }
    bool drawsPixels() const override { return false; }
    void BeginFrame(int, int) override { _drawCalls = 0; }
    void SetViewport(const PixelRect&) override {}
    void Clear(bool, Color, bool) override {}
    void SetViewProjection(const Matrix4&, const Matrix4&) override {}
    void SetScissor(const PixelRect*) override {}
    void Draw(const Mesh&, const Material&, const Matrix4&) override { ++_drawCalls; }
    void EndFrame() override {}
    bool ReadPixels(int*, int*, std::vector<uint8_t>&) override { return false; }
    bool PrepareShader(const Shader&, std::string*) override { return true; }
    void ReleaseSlot(uint32_t) override {}
};

}  // namespace engine
