// The shop item that puts a new rainbow wildcard on the board, under the centre of the screen.
// The rainbow joins no list: the board picks it by its ray cast and a hard match removes it.
#pragma once

#include "engine/assets/SceneLoader.h"
#include "engine/math/Vector.h"
#include "engine/render/Camera.h"
#include "game/shop/PurchasableButton.h"

namespace Tintwell::UI {

class RainbowButton : public PurchasableButton {
public:
    engine::Prefab* rainbowPrefab = nullptr;  // required // template carrying a DraggableRainbow
    engine::Vector2 centerPosition;           // screen centre in pixels, taken on the first frame

    template <class F>
    void Fields(F& f) {
        PurchasableButton::Fields(f);
        f("rainbowPrefab", rainbowPrefab, engine::Required);
    }

    EconomyData& GetEconomyData() const override;
    void Buy() override;

    static constexpr float RainbowHeight = 0.2f;  // a new rainbow lies at the held shapes' height

protected:
    void Awake() override;
    void Start() override;

private:
    void InstantiateRainbowPrefab();

    engine::Camera* _mainCam = nullptr;
};

}  // namespace Tintwell::UI
