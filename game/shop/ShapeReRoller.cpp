/*
 * Deals the existing colours out again after a paid press. ReRoll collects one colour pointer per
 * shape, shuffles that list and writes it back through the shape records to the shader slots, so a
 * colour held by two shapes is dealt twice again.
 */
#include "game/shop/ShapeReRoller.h"

#include <vector>

#include "engine/core/Scene.h"
#include "game/board/GameController.h"
#include "game/board/ShaderController.h"
#include "game/common/Helpers.h"
#include "game/shop/EconomyManager.h"

namespace Tintwell::UI {

using Tintwell::Core::ColorData;
using Tintwell::Core::GameController;
using Tintwell::Core::ShaderController;
using Tintwell::Core::VennShapeData;

EconomyData& ShapeReRoller::GetEconomyData() const {
    return Managers::EconomyManager::RerollShapeEconomyData();
}

void ShapeReRoller::Awake() {
    PurchasableButton::Awake();
    _gameController = engine::FindFirst<GameController>();
    _shaderController = engine::FindFirst<ShaderController>();
}

void ShapeReRoller::Buy() {
    if (Purchase()) ReRoll();
}

void ShapeReRoller::ReRoll() {
    if (!_gameController || !_shaderController) return;
    std::vector<VennShapeData>& shapes = _gameController->Shapes();
    std::vector<ColorData*> colours;
    colours.reserve(shapes.size());
    // Copied out before any shape is recoloured, since the loop below overwrites the records these
    // pointers are read from.
    for (const VennShapeData& shape : shapes) colours.push_back(shape.ColorData());
    Helpers::Shuffle(colours);

    // The slots hold where the shapes are now; the records still hold where they started.
    // Rewriting a slot from its record must not send the shape back.
    const std::vector<engine::Vector4> positions = _shaderController->GetPositions();
    for (size_t i = 0; i < shapes.size() && i < positions.size(); ++i) {
        shapes[i].UpdatePosition(positions[i]);
        shapes[i].ChangeColor(colours[i]);
        // Comes last in the step, because the slot is filled from the record and needs both its
        // current position and its new colour.
        _shaderController->UpdateShader(static_cast<int>(i), shapes[i]);
    }
    // Once, after the loop, so the birds are judged on the finished deal and not on a
    // half-recoloured board.
    _gameController->CheckSoftMatches();
}

}  // namespace Tintwell::UI
