#include "engine/render/MeshRenderer.h"

#include "engine/render/Graphics.h"

namespace engine {

MeshRenderer::~MeshRenderer() {
    // Objects torn down without hooks (a Statics reset) still leave the draw list.
    Graphics::RemoveRenderer(this);
}

Material* MeshRenderer::material() {
    if (!_sharedMaterial) return nullptr;
    if (!_instances.empty() && _sharedMaterial == _instances.back().get()) return _sharedMaterial;
    _instances.push_back(std::make_unique<Material>(*_sharedMaterial));
    _sharedMaterial = _instances.back().get();
    return _sharedMaterial;
}

void MeshRenderer::OnEnable() {
    Graphics::AddRenderer(this);
}

void MeshRenderer::OnDisable() {
    Graphics::RemoveRenderer(this);
}

}  // namespace engine
