/*
 * Keeps the colour-assist switch in memory and ties it to a stored setting and a panel toggle.
 * Start copies the stored choice into the toggle; from then on the toggle leads, and ToggleAssist
 * carries its state to the switch, the knob and the store. Without a Toggle the component leaves
 * all of them untouched.
 */
#include "game/settings/ColorAssist.h"

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/prefs/Prefs.h"
#include "game/settings/KnobSwitch.h"

namespace Tintwell::UI {

namespace {
struct State {
    bool enabled = false;
};
State& S() {
    return engine::Statics::StateOf<State>(&ColorAssist::Reset);
}
}  // namespace

bool ColorAssist::Enabled() {
    return S().enabled;
}
void ColorAssist::Enable(bool on) {
    S().enabled = on;
}
bool ColorAssist::StoredSetting() {
    return engine::Prefs::GetInt(Setting, 0) == 1;
}
void ColorAssist::ApplyStoredSetting() {
    Enable(StoredSetting());
}
void ColorAssist::Reset() {
    S() = State{};
}

void ColorAssistToggler::Awake() {
    _toggle = SwitchToggleOf(*this, "ColorAssistToggler");
}

void ColorAssistToggler::OnEnable() {
    if (_toggle) _toggle->onValueChanged.Add(this, &ColorAssistToggler::OnToggleChanged);
}

void ColorAssistToggler::OnDisable() {
    if (_toggle) _toggle->onValueChanged.Remove(this, &ColorAssistToggler::OnToggleChanged);
}

void ColorAssistToggler::Start() {
    // The authored state of the toggle is only a default: the stored choice wins.
    if (_toggle) _toggle->SetIsOn(ColorAssist::StoredSetting());
    // Called directly because setting the toggle to the state it already has sends no
    // notification, and the switch and knob still need their first update.
    ToggleAssist();
}

void ColorAssistToggler::ToggleAssist() {
    if (!_toggle) return;
    const bool on = _toggle->isOn();
    ColorAssist::Enable(on);
    ShowKnob(on);
    engine::Prefs::SetInt(ColorAssist::Setting, on ? 1 : 0);
}

}  // namespace Tintwell::UI
