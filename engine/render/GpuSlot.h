// Links a CPU-side resource (a Mesh, Texture or Shader) to what the current render backend keeps
// for it on the GPU. Resources hold one; the backend fills it on first draw and frees its data
// when the resource goes away, so a new resource at a recycled address never reuses old buffers.
#pragma once

#include <cstdint>

namespace engine {

class GpuSlot {
public:
    GpuSlot() = default;
    // A copy is a different resource: it starts with nothing uploaded.
    GpuSlot(const GpuSlot&) noexcept {}
    // Assigning new contents to a resource drops what was uploaded for the old contents.
    GpuSlot& operator=(const GpuSlot&) noexcept {
        Release();
        return *this;
    }
    ~GpuSlot() { Release(); }

    // Frees the backend's data for this resource (deferred to the backend's next frame).
    void Release();

    uint32_t handle = 0;           // backend's index; 0 = nothing uploaded
    uint32_t backendSerial = 0;    // which backend instance the handle belongs to
    uint32_t uploadedVersion = 0;  // resource version the GPU copy was made from
};

}  // namespace engine
