/*
 * Adds the ad manager, the placeholder interstitial and rewarded panels and the banner component
 * to the engine's registry, one call for each type.
 */
#include "game/services/ServicesTypes.h"

#include "engine/assets/Registry.h"
#include "game/services/AdManager.h"
#include "game/services/AdPlaceholders.h"

namespace Tintwell {

void RegisterServicesTypes() {
    using engine::Registry;
    Registry::AddComponent<Tintwell::Managers::AdManager>();
    Registry::AddComponent<Tintwell::UI::FakeInterstitial>();
    Registry::AddComponent<Tintwell::UI::FakeRewarded>();
    Registry::AddComponent<Tintwell::UI::UIBannerManager>();
}

}  // namespace Tintwell
