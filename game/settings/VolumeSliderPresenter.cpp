/*
 * Keeps the slider, the master volume and the stored preference in step. On creation the
 * preference fills the slider; while enabled, each slider change goes on to the audio and the
 * preference.
 */
#include "game/settings/VolumeSliderPresenter.h"

#include "engine/audio/Audio.h"
#include "engine/prefs/Prefs.h"

namespace Tintwell::UI {

// The load comes first because ChangeVolume also stores what the slider shows; run earlier, it
// would overwrite the player's stored volume with the widget's authored value.
void VolumeSliderPresenter::Awake() {
    LoadValue();
    ChangeVolume();
    SaveValue();
}

void VolumeSliderPresenter::OnEnable() {
    if (slider) slider->onValueChanged.Add(this, &VolumeSliderPresenter::OnSliderChanged);
}

void VolumeSliderPresenter::OnDisable() {
    if (slider) slider->onValueChanged.Remove(this, &VolumeSliderPresenter::OnSliderChanged);
}

void VolumeSliderPresenter::LoadValue() {
    // Before the listener is bound, so loading does not store the value a second time.
    if (slider) slider->SetValue(engine::Prefs::GetFloat(VolumeSliderKey, 1.0f));
}

void VolumeSliderPresenter::ChangeVolume() {
    if (!slider) return;
    engine::Audio::SetMasterVolume(slider->value());
    SaveValue();
}

void VolumeSliderPresenter::ApplyStoredVolume() {
    engine::Audio::SetMasterVolume(engine::Prefs::GetFloat(VolumeSliderKey, 1.0f));
}

void VolumeSliderPresenter::SaveValue() {
    if (slider) engine::Prefs::SetFloat(VolumeSliderKey, slider->value());
}

}  // namespace Tintwell::UI
