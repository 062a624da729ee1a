// The look of the settings panel's on/off switches: the knob slides to its on or off x and the
// track fades to its on colour or to white. Shared by every switch on the panel.
#pragma once

#include "engine/math/Color.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"

namespace Zarvik::UI {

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

}  // namespace Zarvik::UI
