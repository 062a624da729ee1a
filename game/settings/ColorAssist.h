// Colour assist: when on, every paint carries its own mark (dot, triangle, plus, ring, square) on
// the board and on the birds, so no puzzle needs colour vision. This is the run's one switch; the
// settings panel's toggle flips it and stores it, the boot scene applies the stored choice, and
// the board and the birds follow it on the next frame.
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

class ColorAssist {
public:
    // Stored as the integer 1 (on) or 0 (off); anything but exactly 1 reads as off.
    static constexpr const char* Setting = "ColorAssistKEY";

    static bool Enabled();
    static void Enable(bool on);
    // The stored switch, applied without a toggle (off when nothing is stored).
    static void ApplyStoredSetting();
    static bool StoredSetting();
    static void Reset();
};

// The settings panel's colour-assist switch, drawn like the vibration switch: a knob sliding on a
// track. It shows the stored choice on its first frame and switches and stores every change.
class ColorAssistToggler : public engine::Component, public KnobSwitchLook {
public:
    template <class F>
    void Fields(F& f) {
        LookFields(f);
    }

    // Bound to the toggle's value-changed notification; also run on the first frame.
    void ToggleAssist();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void OnToggleChanged(bool) { ToggleAssist(); }

    engine::Toggle* _toggle = nullptr;
};

}  // namespace Tintwell::UI
