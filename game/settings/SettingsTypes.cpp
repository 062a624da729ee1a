/*
 * Adds one registry entry for each settings component, including TimeScaleManager, which has no
 * behaviour but must stay registered so that authored scenes carrying it still load.
 */
#include "game/settings/SettingsTypes.h"

#include "engine/assets/Registry.h"
#include "game/settings/ColorAssist.h"
#include "game/settings/GenericTweenUI.h"
#include "game/settings/HapticToggler.h"
#include "game/settings/VolumeSliderPresenter.h"

void RegisterSettingsTypes() {
    using engine::Registry;
    Registry::AddComponent<Zarvik::UI::HapticToggler>();
    Registry::AddComponent<Zarvik::UI::ColorAssistToggler>();
    Registry::AddComponent<Zarvik::UI::VolumeSliderPresenter>();
    Registry::AddComponent<Zarvik::UI::GenericTweenUI>();
    Registry::AddComponent<Zarvik::UI::TimeScaleManager>();
}
