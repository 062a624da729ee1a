// The shop item that moves every shape back to an authored layout on the board (the rainbows
// stay where they are) and evaluates the birds again. Always free; each press still counts on its
// ladder.
#pragma once

#include <vector>

#include "engine/render/Camera.h"
#include "game/board/IDraggable.h"
#include "game/shop/PurchasableButton.h"
#include "game/shop/ResetPositionData.h"

namespace Tintwell::Core {
class GameController;
class ShaderController;
}  // namespace Tintwell::Core

namespace Tintwell::UI {

class ShapeReSetter : public PurchasableButton {
public:
    Tintwell::Core::ResetPositionData* resetPositionData = nullptr;  // required // the layout

    template <class F>
    void Fields(F& f) {
        PurchasableButton::Fields(f);
        f("resetPositionData", resetPositionData, engine::Required);
    }

    EconomyData& GetEconomyData() const override;
    void Buy() override;

protected:
    void Awake() override;
    void Start() override;

private:
    void ResetShapes();
    // The layout's origin on the board, fixed as the level opens.
    void ResolveOrigin();
    const std::vector<engine::Vector3>& RelativeResetPositions() const;
    engine::Vector2 OriginScreenSpace() const;
    const std::vector<Tintwell::Core::IDraggable*>& GetDraggables() const;
    int GetShapeAndDraggableCount() const;

    Tintwell::Core::GameController* _gameController = nullptr;
    Tintwell::Core::ShaderController* _shaderController = nullptr;
    engine::Camera* _camera = nullptr;
    bool _reportedShortLayout = false;
    engine::Vector3 _origin;
    bool _originResolved = false;
};

}  // namespace Tintwell::UI
