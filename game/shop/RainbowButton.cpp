/*
 * Turns a paid press into a rainbow on the board. Buy asks the base class to take the price and
 * copies the template only when that succeeds; the copy is then moved to the board point under the
 * pixel that Start recorded.
 */
#include "game/shop/RainbowButton.h"

#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "game/board/DraggableRainbow.h"
#include "game/shop/EconomyManager.h"

namespace Tintwell::UI {

EconomyData& RainbowButton::GetEconomyData() const {
    return Managers::EconomyManager::RainbowEconomyData();
}

void RainbowButton::Awake() {
    PurchasableButton::Awake();
    _mainCam = engine::Camera::main();
}

void RainbowButton::Start() {
    PurchasableButton::Start();
    centerPosition = {static_cast<float>(engine::Screen::width) * 0.5f,
                      static_cast<float>(engine::Screen::height) * 0.5f};
}

void RainbowButton::Buy() {
    if (Purchase()) InstantiateRainbowPrefab();
}

void RainbowButton::InstantiateRainbowPrefab() {
    if (!rainbowPrefab) return;
    engine::GameObject* copy = engine::Instantiate(rainbowPrefab);
    auto* rainbow = copy->GetComponentInChildren<Tintwell::Core::DraggableRainbow>(true);
    if (!rainbow) {
        engine::Log::Error(
            "tintwell: RainbowButton on '%s': template '%s' carries no DraggableRainbow, "
            "so the copy can be neither picked nor matched",
            gameObject()->name().c_str(), rainbowPrefab->assetPath().c_str());
    }
    // The rainbow component may sit on a child of the copy, so its own transform is placed, not
    // the root's; the root serves only when there is no such component.
    engine::Transform* placed = rainbow ? rainbow->TransForm() : copy->transform();
    // The camera may have been enabled after this button woke up.
    if (!_mainCam) _mainCam = engine::Camera::main();
    if (!_mainCam) return;  // no view to find the screen centre in: the template's place stays
    // On a 1080x1920 screen the pixel is (540, 960). Only x and z of the result are kept, as the
    // height is fixed.
    const engine::Vector3 w = _mainCam->ScreenToWorldPoint({centerPosition.x, centerPosition.y, 0});
    placed->SetPosition({w.x, RainbowHeight, w.z});
}

}  // namespace Tintwell::UI
