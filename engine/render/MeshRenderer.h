// Draws its object's mesh (the MeshFilter beside it) with a material, through every camera that
// sees its layer. `sharedMaterial` is the asset, shared with every renderer that uses it;
// `material()` gives this renderer its own copy on first access (later edits touch only this
// renderer), and SetMaterial assigns a material made by code.
// Scene fields: {"type": "MeshRenderer", "material": "materials/paper.json", "sortingOrder": 0}
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Material.h"

namespace engine {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    ~MeshRenderer() override;

    // Within a render queue, lower sorting orders draw first (further back).
    int sortingOrder = 0;  // default 0

    Material* sharedMaterial() const { return _sharedMaterial; }
    void SetSharedMaterial(Material* material) { _sharedMaterial = material; }
    // This renderer's own material: made on first access as a copy of the shared one, kept for
    // the renderer's life. nullptr when there is no material at all.
    Material* material();
    // Uses `material` (owned by the caller) from now on.
    void SetMaterial(Material* material) { _sharedMaterial = material; }

    template <class F>
    void Fields(F& f) {
        f("material", _sharedMaterial);
        f("sortingOrder", sortingOrder);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Material* _sharedMaterial = nullptr;
    // Copies made by material(); kept for the renderer's life so a pointer handed out stays
    // valid even after another material is assigned.
    std::vector<std::unique_ptr<Material>> _instances;
};

}  // namespace engine
