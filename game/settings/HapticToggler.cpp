/*
 * Connects the panel's vibration toggle with HapticManager and the stored setting. Start loads the
 * stored choice into the toggle, and ToggleHaptics then passes the toggle's state to the haptics,
 * the knob, the track colour and the store, as it does on every later change. ApplyStoredSetting
 * takes the short way from the store to HapticManager and needs no toggle.
 */
#include "game/settings/HapticToggler.h"

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/HapticManager.h"
#include "game/settings/KnobSwitch.h"

namespace Tintwell::UI {

void HapticToggler::Awake() {
    _toggle = SwitchToggleOf(*this, "HapticToggler");
}

void HapticToggler::OnEnable() {
    if (_toggle) _toggle->onValueChanged.Add(this, &HapticToggler::OnToggleChanged);
}

void HapticToggler::OnDisable() {
    if (_toggle) _toggle->onValueChanged.Remove(this, &HapticToggler::OnToggleChanged);
}

void HapticToggler::Start() {
    LoadSetting();
    // Needed even after LoadSetting, which sends no notification when the toggle already matches
    // the stored choice.
    ToggleHaptics();
}

void HapticToggler::ApplyStoredSetting() {
    // A missing key reads as 1, so vibration starts on; a stored value other than 1 means off.
    // LoadSetting must use the same default, or the toggle would disagree with the haptics.
    Managers::HapticManager::ToggleHaptic(engine::Prefs::GetInt(HapticSetting, 1) == 1);
}

void HapticToggler::LoadSetting() {
    // Notifies when the stored state differs, which runs ToggleHaptics once more with the same
    // state; the end result is the same either way.
    if (_toggle) _toggle->SetIsOn(engine::Prefs::GetInt(HapticSetting, 1) == 1);
}

void HapticToggler::ToggleHaptics() {
    if (!_toggle) return;
    const bool on = _toggle->isOn();
    Managers::HapticManager::ToggleHaptic(on);
    MoveHandle();
    ChangeColor(on);
    SaveSetting(on);
}

void HapticToggler::MoveHandle() {
    if (_toggle) SlideKnob(handle, _toggle->isOn(), handleOnPosition, handleOffPosition, duration);
}

void HapticToggler::ChangeColor(bool isOn) {
    FadeTrack(toggleBackgroundImage, isOn, onColor, duration);
}

void HapticToggler::SaveSetting(bool set) {
    engine::Prefs::SetInt(HapticSetting, set ? 1 : 0);
}

}  // namespace Tintwell::UI
