#include "game/shop/ShapeReSetter.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Screen.h"
#include "game/board/GameController.h"
#include "game/board/ShaderController.h"
#include "game/shop/EconomyManager.h"

namespace Tintwell::UI {

using Tintwell::Core::GameController;
using Tintwell::Core::IDraggable;
using Tintwell::Core::ResetPositionData;
using Tintwell::Core::ShaderController;

EconomyData& ShapeReSetter::GetEconomyData() const {
    return Managers::EconomyManager::ResetShapeEconomyData();
}

void ShapeReSetter::Awake() {
    PurchasableButton::Awake();
    _camera = engine::Camera::main();
    _gameController = engine::FindFirst<GameController>();
    _shaderController = engine::FindFirst<ShaderController>();
}

void ShapeReSetter::Start() {
    PurchasableButton::Start();
    ResolveOrigin();
}

void ShapeReSetter::ResolveOrigin() {
    if (!resetPositionData) return;
    _originResolved = true;
    _origin = resetPositionData->origin;
    if (!resetPositionData->HasScreenOrigin()) return;
    if (!_camera) _camera = engine::Camera::main();
    if (!_camera) return;
    // An older layout's pixel, read once as the level opens: taken every press, it followed the
    // camera's pan and zoom, and on any screen but the one it was made on it missed the board.
    const engine::Vector2 pixel = OriginScreenSpace();
    const float x =
        pixel.x / ResetPositionData::DesignWidth * static_cast<float>(engine::Screen::width);
    const float y =
        pixel.y / ResetPositionData::DesignHeight * static_cast<float>(engine::Screen::height);
    _origin = _camera->ScreenToWorldPoint({x, y, 0});
}

void ShapeReSetter::Buy() {
    if (Purchase()) ResetShapes();
}

const std::vector<engine::Vector3>& ShapeReSetter::RelativeResetPositions() const {
    return resetPositionData->positions;
}

engine::Vector2 ShapeReSetter::OriginScreenSpace() const {
    return resetPositionData->originScreenSpace;
}

const std::vector<IDraggable*>& ShapeReSetter::GetDraggables() const {
    return _gameController->Draggables();
}

int ShapeReSetter::GetShapeAndDraggableCount() const {
    return static_cast<int>(_gameController->Shapes().size());
}

void ShapeReSetter::ResetShapes() {
    if (!_gameController || !_shaderController || !resetPositionData) return;
    const std::vector<IDraggable*>& draggables = GetDraggables();
    // Before the board's first frame there is nothing to move, and no height to move it at.
    if (draggables.empty()) return;

    const std::vector<engine::Vector3>& offsets = RelativeResetPositions();
    const int shapes = GetShapeAndDraggableCount();
    // A layout shorter than the level moves the shapes it has places for; the rest stay.
    const int count =
        std::min({shapes, static_cast<int>(offsets.size()), static_cast<int>(draggables.size())});
    if (count < shapes && !_reportedShortLayout) {
        _reportedShortLayout = true;
        engine::Log::Warning(
            "tintwell: ShapeReSetter on '%s': layout '%s' has %zu positions for %d "
            "shapes; the last %d shapes keep their places",
            gameObject()->name().c_str(), resetPositionData->assetPath().c_str(), offsets.size(),
            shapes, shapes - count);
    }

    if (!_originResolved) ResolveOrigin();
    const engine::Vector3 o = _origin;
    // Every shape takes the first draggable's height; the offsets' own y is not used.
    const float y = draggables[0]->TransForm()->position().y;
    for (int i = 0; i < count; ++i) {
        const engine::Vector3 p = offsets[static_cast<size_t>(i)];
        const float x = o.x + p.x;
        const float z = o.z + p.z;
        _shaderController->MoveShape(i, {x, y, z, 0});
        draggables[static_cast<size_t>(i)]->Move({x, y, z});
    }
    _gameController->CheckSoftMatches();
}

}  // namespace Tintwell::UI
