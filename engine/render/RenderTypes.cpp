/*
 * Fills the component and asset registries and gives the asset database a loader for each file
 * extension handled here.
 */
#include "engine/render/RenderTypes.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

void RegisterRenderTypes() {
    Registry::AddComponent<Camera>();
    Registry::AddComponent<MeshFilter>();
    Registry::AddComponent<MeshRenderer>();
    Registry::AddAsset<Mesh>();
    Registry::AddAsset<Material>();
    Registry::AddAsset<Texture>();
    // Shader::Load resolves the full path itself and needs the content path for relative includes,
    // so the first argument goes unused.
    AssetDatabase::RegisterLoader(".glsl", [](const std::string&, const std::string& path) {
        return std::unique_ptr<Asset>(Shader::Load(path));
    });
    AssetDatabase::RegisterLoader(".png", [](const std::string& full, const std::string& path) {
        return std::unique_ptr<Asset>(Texture::LoadPng(full, path));
    });
}

}  // namespace engine
