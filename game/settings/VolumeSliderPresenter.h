// The settings panel's volume slider: sets the game's master output volume from the slider and
// keeps it in the preferences, so the stored volume applies as soon as the presenter exists.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/ui/Slider.h"

namespace Tintwell::UI {

class VolumeSliderPresenter : public engine::Component {
public:
    static constexpr const char* VolumeSliderKey = "VolumeSliderValue";

    engine::Slider* slider = nullptr;  // its range is authored on the widget

    template <class F>
    void Fields(F& f) {
        f("slider", slider, engine::Required);
    }

    // Bound to the slider's value-changed notification; also run on creation.
    void ChangeVolume();
    // The stored volume, applied without a slider: the boot scene calls it so a player's choice
    // holds from the first sound after a restart, not only once the settings panel has opened.
    static void ApplyStoredVolume();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSliderChanged(float) { ChangeVolume(); }
    void LoadValue();
    void SaveValue();
};

}  // namespace Tintwell::UI
