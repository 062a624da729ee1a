// Turns a level's shape list into live shapes on the board controller's first frame: fills each
// shape's shader slot and copies the draggable template once per shape, with a collider that
// matches the shape so a ray cast can pick it. Used once, then dropped.
//
// Triangles are picked through the level's triangle mesh, turned -60 degrees about the vertical
// and scaled by 1.25 x side. content/assets/meshes/Triangle.json is the drawn triangle of side 1
// pre-turned and pre-shrunk to match: apex toward -z, side 0.8.
#pragma once

#include <vector>

#include "engine/assets/SceneLoader.h"
#include "engine/render/Mesh.h"
#include "game/board/IDraggable.h"
#include "game/board/ShaderController.h"
#include "game/board/VennShapeData.h"

namespace Tintwell::Core {

class DraggableSpawner {
public:
    DraggableSpawner(std::vector<VennShapeData>& circles, ShaderController* shaderController,
                     engine::Mesh* triangleMesh, const engine::Prefab* draggablePrefab);

    // One draggable per shape, entry i for shape i (its ShaderIndex is i).
    std::vector<IDraggable*> SpawnStartingCircles();

    // The triangle pick mesh's turn about the vertical axis, radians.
    static constexpr float TriangleTurn = -1.0471976f;
    static constexpr float TriangleScale = 1.25f;

private:
    std::vector<VennShapeData>& _circles;
    ShaderController* _shaderController;
    const engine::Prefab* _draggablePrefab;
    engine::Mesh* _triangleMesh;
};

}  // namespace Tintwell::Core
