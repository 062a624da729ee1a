/*
 * Makes the reset layout and the three concrete shop buttons known to the content registry; their
 * abstract base is left out, as it cannot be instantiated.
 */
#include "game/shop/ShopTypes.h"

#include "engine/assets/Registry.h"
#include "game/shop/RainbowButton.h"
#include "game/shop/ResetPositionData.h"
#include "game/shop/ShapeReRoller.h"
#include "game/shop/ShapeReSetter.h"

void RegisterShopTypes() {
    using engine::Registry;
    Registry::AddAsset<Tintwell::Core::ResetPositionData>();
    Registry::AddComponent<Zarvik::UI::RainbowButton>();
    Registry::AddComponent<Zarvik::UI::ShapeReRoller>();
    Registry::AddComponent<Zarvik::UI::ShapeReSetter>();
}
