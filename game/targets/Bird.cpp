#include "game/targets/Bird.h"

#include <algorithm>
#include <array>

#include "engine/core/Scene.h"
#include "game/board/GameController.h"
#include "game/board/Geometry.h"
#include "game/board/ShaderController.h"
#include "game/targets/CustomColorPicker.h"

namespace Tintwell::Core {

void Bird::Awake() {
    _transForm = transform();
    _customColorPicker = GetComponent<CustomColorPicker>();
    _gameController = engine::FindFirst<GameController>();
    _shaderController = engine::FindFirst<ShaderController>();
}

void Bird::Start() {
    ComputeControlPoints();
}

void Bird::ComputeControlPoints() {
    _controlPoints =
        Geometry::GetCircularControlPoints(_transForm->position(), radius, ControlPointCount);
}

int Bird::IngredientCount() const {
    return _customColorPicker ? static_cast<int>(_customColorPicker->Colors().size()) : 0;
}

bool Bird::CheckSoftMatch() {
    const bool m = GetColorMatchResult();
    SoftMatch(m);
    _currentlyMatched = m;
    return m;
}

void Bird::SoftMatch(bool isMatched) {
    _currentlyMatched = isMatched;
}

bool Bird::GetRainbowMatchResult() {
    currentMatchRainbows.clear();
    const std::vector<DraggableRainbow*>& rainbows = DraggableRainbow::Active();
    if (rainbows.empty()) return false;
    for (DraggableRainbow* rainbow : rainbows) {
        const engine::Vector3 c = rainbow->TransForm()->position();
        if (Geometry::CheckPointsInsideCircle(_controlPoints, {c.x, c.z}, rainbow->Radius()))
            currentMatchRainbows.push_back(rainbow);
    }
    return !currentMatchRainbows.empty();
}

bool Bird::GetColorMatchResult() {
    // A bird asked before its first frame (enabled during play) still has its ring: it never
    // moves while unsolved, so computing it now gives the same points.
    if (_controlPoints.empty()) ComputeControlPoints();
    if (GetRainbowMatchResult()) return true;
    // Without a board or a recipe there is nothing that could meet the bird.
    if (!_gameController || !_shaderController || !_customColorPicker) return false;

    const std::vector<engine::Vector4> positions = _shaderController->GetPositions();
    const std::vector<engine::Vector4> sizes = _shaderController->GetSizes();
    const std::vector<float> kinds = _shaderController->GetShapeTypes();
    const std::vector<VennShapeData>& shapes = _gameController->Shapes();
    const std::vector<ColorData*>& recipe = _customColorPicker->Colors();

    // Each found colour is the colour of a different shape, so 13 entries always suffice.
    std::array<const ColorData*, ShaderController::ArraySize> found{};
    size_t foundCount = 0;

    const size_t shapeCount = std::min({shapes.size(), positions.size(), sizes.size(), kinds.size(),
                                        static_cast<size_t>(ShaderController::ArraySize)});
    for (size_t i = 0; i < shapeCount; ++i) {
        const engine::Vector2 p{positions[i].x, positions[i].z};
        const engine::Vector2 s{sizes[i].x, sizes[i].y};
        const float k = kinds[i];
        const ColorData* c = shapes[i].ColorData();
        const bool inRecipe = std::find(recipe.begin(), recipe.end(), c) != recipe.end();
        if (!inRecipe) {
            // One covered point of a foreign colour spoils the match.
            if (k == 0.0f) {
                for (const engine::Vector2& q : _controlPoints)
                    if (Geometry::CheckPointInsideCircle(q, p, s.x)) return false;
            } else if (k == 1.0f) {
                for (const engine::Vector2& q : _controlPoints)
                    if (Geometry::CheckPointInsideRectangle(q, p, s)) return false;
            } else if (k == 2.0f) {
                const auto t = Geometry::CalculateTriangleCorners(p, s);
                for (const engine::Vector2& q : _controlPoints)
                    if (Geometry::CheckPointInsideTriangle(q, t[0], t[1], t[2])) return false;
            }
            continue;
        }
        const bool already =
            std::find(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(foundCount), c) !=
            found.begin() + static_cast<std::ptrdiff_t>(foundCount);
        if (!already && Geometry::CalculateDistanceCheck(_controlPoints, k, p, s))
            found[foundCount++] = c;
    }
    return foundCount == recipe.size() && foundCount > 0;
}

}  // namespace Tintwell::Core
