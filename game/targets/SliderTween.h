// A tween of a slider's value, shared by the level progress bar and the soft-match bar. It
// targets the slider, so it dies with the slider's object.
#pragma once

#include "engine/tween/Tweens.h"
#include "engine/ui/Slider.h"

namespace Tintwell::UI {

inline engine::Tweener<float> TweenSliderValue(engine::Slider* slider, float to, float duration) {
    return engine::Tweens::To<float>(
        slider, [slider] { return slider->value(); }, [slider](float v) { slider->SetValue(v); },
        to, duration);
}

}  // namespace Tintwell::UI
