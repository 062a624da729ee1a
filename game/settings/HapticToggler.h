// The settings panel's vibration switch: a toggle drawn as a knob sliding on a coloured track.
// It applies the stored choice on its first frame and stores every change at once; the haptics
// switch itself is HapticManager's.
#pragma once

#include "engine/assets/FieldFlags.h"
#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "game/settings/KnobSwitch.h"

namespace Tintwell::UI {

class HapticToggler : public engine::Component, public KnobSwitchLook {
public:
    static constexpr const char* HapticSetting = "HapticToggleKEY";
    // The stored switch, applied without a toggle: the boot scene calls it so vibration follows
    // the player's choice from the first tap after a restart.
    static void ApplyStoredSetting();

    template <class F>
    void Fields(F& f) {
        LookFields(f);
    }

    // Bound to the toggle's value-changed notification; also run on the first frame.
    void ToggleHaptics();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void OnToggleChanged(bool) { ToggleHaptics(); }
    void LoadSetting();
    void SaveSetting(bool set);
    void MoveHandle();
    void ChangeColor(bool isOn);

    engine::Toggle* _toggle = nullptr;
};

}  // namespace Tintwell::UI
