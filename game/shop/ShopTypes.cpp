/*
 * Registers the layout asset and the three concrete shop buttons. Their base class is abstract and
 * is not registered; its fields load through each button's own Fields.
 */
#include "game/shop/ShopTypes.h"

#include "engine/assets/Registry.h"
#include "game/shop/RainbowButton.h"
#include "game/shop/ResetPositionData.h"
#include "game/shop/ShapeReRoller.h"
#include "game/shop/ShapeReSetter.h"

namespace Tintwell {

void RegisterShopTypes() {
    using engine::Registry;
    Registry::AddAsset<Tintwell::Core::ResetPositionData>();
    Registry::AddComponent<Tintwell::UI::RainbowButton>();
    Registry::AddComponent<Tintwell::UI::ShapeReRoller>();
    Registry::AddComponent<Tintwell::UI::ShapeReSetter>();
}

}  // namespace Tintwell
