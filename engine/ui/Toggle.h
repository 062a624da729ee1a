// An on/off switch: a click flips isOn and raises onValueChanged(isOn) once per change. The
// optional graphic (a check mark or knob) is shown only while on.
#pragma once

#include "engine/core/CallbackList.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Graphic* graphic = nullptr;  // shown while on
    CallbackList<bool> onValueChanged;

    bool isOn() const { return _isOn; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    template <class F>
    void Fields(F& f) {
        Selectable::Fields(f);
        f("isOn", _isOn);
        f("graphic", graphic);
    }

    void OnPointerClick(PointerEventData& data) override;

protected:
    void OnEnable() override;

private:
    void Set(bool value, bool notify);
    void UpdateGraphic();
    bool _isOn = true;
};

}  // namespace engine
