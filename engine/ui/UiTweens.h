// Tweens of user-interface values, on the tweening library: an image's fill amount, a
// slider's value, an element's anchored position, a graphic's colour and alpha, a canvas
// group's alpha, and an integer counter written into a label ("N0" grouping by default).
// Each targets its widget (Tweens::Kill(widget) stops it) and dies with the widget's object.
#pragma once

#include "engine/text/NumberFormat.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

Tweener<float> DOFillAmount(Image* image, float endValue, float duration);
// The value goes through SetValue, so the slider clamps it and notifies its listeners.
// `snapping` rounds every step to a whole number.
Tweener<float> DOValue(Slider* slider, float endValue, float duration, bool snapping = false);
Tweener<Vector2> DOAnchorPos(RectTransform* rt, Vector2 endValue, float duration,
                             bool snapping = false);
Tweener<Color> DOColor(Graphic* graphic, Color endValue, float duration);
Tweener<float> DOFade(Graphic* graphic, float endAlpha, float duration);
Tweener<float> DOFade(CanvasGroup* group, float endAlpha, float duration);

enum class CounterFormat { N0, Decimal };
// Counts from `from` to `to`, writing each value into the label: "N0" groups digits with the
// current locale's separator (1,234 in en-US); Decimal writes plain digits.
Tweener<int> DOCounter(Text* label, int from, int to, float duration,
                       CounterFormat format = CounterFormat::N0);

}  // namespace engine
