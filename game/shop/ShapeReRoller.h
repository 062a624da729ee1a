// The shop item that deals the board's colours out again: the colours of the shapes are
// shuffled over the shapes, which stay where they are, and the birds are evaluated at once, so
// a re-roll can solve birds and even win the level.
#pragma once

#include "game/shop/PurchasableButton.h"

namespace Tintwell::Core {
class GameController;
class ShaderController;
}  // namespace Tintwell::Core

namespace Tintwell::UI {

class ShapeReRoller : public PurchasableButton {
public:
    template <class F>
    void Fields(F& f) {
        PurchasableButton::Fields(f);
    }

    EconomyData& GetEconomyData() const override;
    void Buy() override;

protected:
    void Awake() override;

private:
    void ReRoll();

    Tintwell::Core::GameController* _gameController = nullptr;
    Tintwell::Core::ShaderController* _shaderController = nullptr;
};

}  // namespace Tintwell::UI
