/*
 * Makes the panel's five component types known to the registry, one template call per type.
 * Content can then name these components, and a further component type needs its own call in the
 * list.
 */
#include "game/settings/SettingsTypes.h"

#include "engine/assets/Registry.h"
#include "game/settings/ColorAssist.h"
#include "game/settings/GenericTweenUI.h"
#include "game/settings/HapticToggler.h"
#include "game/settings/VolumeSliderPresenter.h"

namespace Tintwell {

void RegisterSettingsTypes() {
    using engine::Registry;
    Registry::AddComponent<Tintwell::UI::HapticToggler>();
    Registry::AddComponent<Tintwell::UI::ColorAssistToggler>();
    Registry::AddComponent<Tintwell::UI::VolumeSliderPresenter>();
    Registry::AddComponent<Tintwell::UI::GenericTweenUI>();
    Registry::AddComponent<Tintwell::UI::TimeScaleManager>();
}

}  // namespace Tintwell
