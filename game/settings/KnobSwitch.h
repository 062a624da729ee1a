// The look of the settings panel's on/off switches: the knob slides to its on or off x and the
// track fades to its on colour or to white. Shared by every switch on the panel.
#pragma once

#include "engine/assets/FieldFlags.h"
#include "engine/math/Color.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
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

}  // namespace Tintwell::UI
