// The OpenGL ES 3.0 renderer (desktop through SDL and EGL, WebGL2 in the browser: the same code
// and the same shaders). Create it with a GLES3 context current; the platform layer owns the
// context and destroys the backend before the context.
//   Implemented: meshes (positions, uvs, colours, 32-bit indices) with re-upload on change,
//   RGBA8 textures with point or bilinear filtering and clamp or repeat, shader programs from
//   Shader assets with file:line compile errors, material properties including arrays (values
//   never set upload the shader's defaults), blending, depth test/write, scissor, read-back.
//   A lost context (a WebGL context loss, a driver reset): AbandonContext, then a new backend on
//   the new context rebuilds every program, texture, buffer and kept picture from the CPU-side
//   shaders, materials, meshes and textures at their next draw.
//   Not implemented: mipmaps, render textures, instancing, multiple render targets.
#pragma once

#include <memory>

#include "engine/render/RenderBackend.h"

namespace engine {

class GlRenderBackend : public RenderBackend {
public:
    // The context is gone and every object in it: the backend forgets its names without a GL
    // call, and its destructor makes none. The platform draws with no backend of it afterwards.
    virtual void AbandonContext() = 0;
};

std::unique_ptr<GlRenderBackend> CreateGlBackend();

}  // namespace engine
