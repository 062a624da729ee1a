/*
 * Adds one registry entry per service component; a new component type needs its own AddComponent
 * line to be loadable from scenes.
 */
#include "game/services/ServicesTypes.h"

#include "engine/assets/Registry.h"
#include "game/services/AdManager.h"
#include "game/services/AdPlaceholders.h"

void RegisterServicesTypes() {
    using engine::Registry;
    Registry::AddComponent<Zarvik::Managers::AdManager>();
    Registry::AddComponent<Zarvik::UI::FakeInterstitial>();
    Registry::AddComponent<Zarvik::UI::FakeRewarded>();
    Registry::AddComponent<Zarvik::UI::UIBannerManager>();
}
