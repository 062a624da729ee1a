// The look of the settings panel's on/off switches: the knob slides to its on or off x and the
// track fades to its on colour or to white. Shared by every switch on the panel.
#pragma once

#include "engine/assets/FieldFlags.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Log.h"
#include "engine/math/Color.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTweens.h"

namespace Tintwell::UI {

inline void SlideKnob(engine::RectTransform* handle, bool on, float onX, float offX,
                      float duration) {
    if (!handle) return;
    engine::Vector3 to = handle->localPosition();
    to.x = on ? onX : offX;
    engine::Tweens::DOLocalMove(handle, to, duration);
}

inline void FadeTrack(engine::Image* track, bool on, engine::Color onColor, float duration) {
    if (track) engine::DOColor(track, on ? onColor : engine::Color::White(), duration);
}

// The authored look of one switch, the same fields on every switch component of the panel.
struct KnobSwitchLook {
    engine::RectTransform* handle = nullptr;            // the knob
    engine::Image* toggleBackgroundImage = nullptr;     // the track behind the knob
    float handleOnPosition = 0;                         // knob's local x when on
    float handleOffPosition = 0;                        // knob's local x when off
    float duration = 0.2f;                              // seconds of the knob move and colour fade
    engine::Color onColor = engine::Color(0, 1, 0, 1);  // track colour when on; off is white

    // The knob and the track at their on or off look.
    void ShowKnob(bool on) const {
        SlideKnob(handle, on, handleOnPosition, handleOffPosition, duration);
        FadeTrack(toggleBackgroundImage, on, onColor, duration);
    }

    template <class F>
    void LookFields(F& f) {
        f("handle", handle, engine::Required);
        f("toggleBackgroundImage", toggleBackgroundImage, engine::Required);
        f("handleOnPosition", handleOnPosition);
        f("handleOffPosition", handleOffPosition);
        f("duration", duration, engine::NonNegative);
        f("onColor", onColor);
    }
};

// The Toggle on a switch component's object; a switch without one is reported once, by its
// component's `type` and object name, and then does nothing.
inline engine::Toggle* SwitchToggleOf(engine::Component& component, const char* type) {
    auto* toggle = component.gameObject()->GetComponent<engine::Toggle>();
    if (!toggle)
        engine::Log::Error("tintwell: %s on \"%s\" has no Toggle on its object", type,
                           component.gameObject()->name().c_str());
    return toggle;
}

}  // namespace Tintwell::UI
