// The player's language: the device's unless the player picked one on the settings panel, whose
// choice is stored and wins from then on. The boot scene applies it before any label is written;
// the panel's switch, drawn like the other switches (a knob sliding between its two languages),
// changes and stores it, and every label follows at once.
#pragma once

#include <string>

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/ui/Toggle.h"
#include "game/settings/KnobSwitch.h"

namespace Tintwell::UI {

class LanguageSetting {
public:
    // The stored language tag; missing or naming no language of the table: follow the device.
    static constexpr const char* Setting = "Language";

    // The stored choice when there is one the table has, else the device's language.
    static void ApplyStoredSetting();
    // Makes `tag` current and stores it; false when the table has no such language.
    static bool Choose(const std::string& tag);
};

class LanguageToggler : public engine::Component, public KnobSwitchLook {
public:
    std::string offLanguage = "en";      // the language with the knob at its off place
    std::string onLanguage = "zh-Hans";  // the language with the knob on

    template <class F>
    void Fields(F& f) {
        LookFields(f);
        f("offLanguage", offLanguage);
        f("onLanguage", onLanguage);
    }

    // Bound to the toggle's value-changed notification.
    void ToggleLanguage();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void OnToggleChanged(bool) { ToggleLanguage(); }
    void ShowCurrent();  // the knob where the current language is, without storing anything

    engine::Toggle* _toggle = nullptr;
};

}  // namespace Tintwell::UI
