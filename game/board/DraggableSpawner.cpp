/*
 * Turns the level's shape records into draggable objects, one copy of the template per record.
 * Each record first goes to the shader controller, whose resulting size and kind then decide the
 * collider, so the area that can be picked follows what is drawn. The record's index ties
 * everything together: it is the shader slot, the place in the returned list and the index stored
 * on the shape.
 */
#include "game/board/DraggableSpawner.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "game/board/DraggableVenn.h"

namespace Tintwell::Core {

DraggableSpawner::DraggableSpawner(std::vector<VennShapeData>& circles,
                                   ShaderController* shaderController, engine::Mesh* triangleMesh,
                                   const engine::Prefab* draggablePrefab)
    : _circles(circles),
      _shaderController(shaderController),
      _draggablePrefab(draggablePrefab),
      _triangleMesh(triangleMesh) {}

std::vector<IDraggable*> DraggableSpawner::SpawnStartingCircles() {
    std::vector<IDraggable*> result(_circles.size(), nullptr);
    if (!_shaderController || !_draggablePrefab) {
        engine::Log::Error(
            "tintwell: DraggableSpawner needs the board's ShaderController and "
            "the draggable template; no shape is spawned");
        // An empty list, not one full of nulls, so callers never meet a null entry.
        return {};
    }
    for (size_t n = 0; n < _circles.size(); ++n) {
        const int i = static_cast<int>(n);
        const VennShapeData& record = _circles[n];
        // Must come before the two reads below, which fetch the values this call has just set for
        // slot i.
        _shaderController->UpdateShader(i, record);
        const std::vector<engine::Vector4> sizes = _shaderController->GetSizes();
        const std::vector<float> kinds = _shaderController->GetShapeTypes();
        // A slot beyond the controller's arrays falls back to size zero and kind -1, which matches
        // no branch below: the shape is still created, but without a collider from here.
        const engine::Vector4 s = n < sizes.size() ? sizes[n] : engine::Vector4{};
        const float k = n < kinds.size() ? kinds[n] : -1.0f;

        engine::GameObject* copy = engine::Instantiate(_draggablePrefab);
        DraggableVenn* d = copy->GetComponent<DraggableVenn>();
        if (!d) {
            // The template is authored content; keep the level playable and say what is wrong.
            engine::Log::Warning(
                "tintwell: draggable template '%s' carries no DraggableVenn; one is "
                "added to each copy",
                _draggablePrefab->assetPath().c_str());
            d = copy->AddComponent<DraggableVenn>();
        }
        const engine::Vector4 p = record.Position();
        copy->transform()->SetPosition({p.x, p.y, p.z});
        result[n] = d;
        d->SetShaderIndex(i);
        d->CalculateArea(record);

        // The kinds are small whole numbers held as floats, so comparing them exactly is sound.
        if (k == 0.0f) {
            copy->AddComponent<engine::SphereCollider>()->radius = s.x;
        } else if (k == 1.0f) {
            // The sizes are half extents, hence the doubling: 1.5 and 0.5 give a box 3 along x and
            // 1 along z, with a fixed height of 1.
            copy->AddComponent<engine::BoxCollider>()->size = {2 * s.x, 1, 2 * s.y};
        } else if (k == 2.0f) {
            if (!_triangleMesh)
                engine::Log::Warning(
                    "tintwell: shape %d is a triangle but the board has no triangle "
                    "mesh; it is drawn but cannot be picked",
                    i);
            copy->AddComponent<engine::MeshFilter>()->mesh = _triangleMesh;
            copy->AddComponent<engine::MeshCollider>();
            // Rotation and scale are set on the copy itself, so they act on the mesh filter and
            // collider together; the other kinds keep the template's own.
            copy->transform()->SetLocalRotation(
                engine::Quaternion::EulerRadians({0, TriangleTurn, 0}));
            // The drawn triangle uses the side's magnitude; a negative scale would mirror the
            // pick area away from it.
            const float scale = TriangleScale * std::fabs(s.x);
            copy->transform()->SetLocalScale({scale, scale, scale});
        }
    }
    return result;
}

}  // namespace Tintwell::Core
