// Registers the render module's content types: the Camera, MeshFilter and MeshRenderer
// components, the Mesh, Material and Texture assets, and the loaders of .glsl and .png files.
// The executable, tools and tests call it once beside the other modules' Register*Types.
#pragma once

namespace engine {

void RegisterRenderTypes();

}  // namespace engine
