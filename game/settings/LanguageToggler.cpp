/*
 * Links the string table's current language with a stored tag and a two-language switch. A change
 * of the toggle runs through ToggleLanguage to Choose, which switches the table and stores the
 * tag. Start works the other way, from the table's current language to the toggle and knob, so the
 * stored setting has to be applied before it.
 */
#include "game/settings/LanguageToggler.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/text/StringTable.h"

namespace Tintwell::UI {

using engine::StringTable;

void LanguageSetting::ApplyStoredSetting() {
    const std::string stored = engine::Prefs::GetString(Setting);
    // SetLanguage both tests and applies the tag, so a refused one falls through to the device's
    // language. The stored tag stays as it was and is tried again on the next call.
    if (!stored.empty() && StringTable::SetLanguage(stored)) return;
    StringTable::UseDeviceLanguage();
}

bool LanguageSetting::Choose(const std::string& tag) {
    if (!StringTable::SetLanguage(tag)) return false;
    // Written only once the table has accepted the tag, so a refused tag doesn't replace the
    // earlier choice.
    engine::Prefs::SetString(Setting, tag);
    return true;
}

void LanguageToggler::Awake() {
    _toggle = SwitchToggleOf(*this, "LanguageToggler");
}

void LanguageToggler::OnEnable() {
    if (_toggle) _toggle->onValueChanged.Add(this, &LanguageToggler::OnToggleChanged);
}

void LanguageToggler::OnDisable() {
    if (_toggle) _toggle->onValueChanged.Remove(this, &LanguageToggler::OnToggleChanged);
}

void LanguageToggler::Start() {
    const auto& languages = StringTable::Languages();
    for (const std::string* tag : {&offLanguage, &onLanguage})
        if (StringTable::Loaded() &&
            std::find(languages.begin(), languages.end(), *tag) == languages.end())
            engine::Log::Error(
                "tintwell: LanguageToggler on \"%s\": the string table has no "
                "language \"%s\"",
                gameObject()->name().c_str(), tag->c_str());
    ShowCurrent();
}

void LanguageToggler::ShowCurrent() {
    if (!_toggle) return;
    const bool on = StringTable::Language() == onLanguage;
    // Setting the toggle notifies ToggleLanguage, which then finds the language already current.
    _toggle->SetIsOn(on);
    // Places the knob even when the toggle already had this state and sent no notification.
    ShowKnob(on);
}

void LanguageToggler::ToggleLanguage() {
    if (!_toggle) return;
    const bool on = _toggle->isOn();
    // With the default tags, knob on means "zh-Hans" and knob off means "en".
    const std::string& tag = on ? onLanguage : offLanguage;
    // Showing the current language is no choice: only a change by the player is stored.
    if (StringTable::Language() != tag) LanguageSetting::Choose(tag);
    ShowKnob(on);
}

}  // namespace Tintwell::UI
