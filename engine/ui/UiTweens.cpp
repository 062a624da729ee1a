/*
 * Each function wraps a raw widget pointer in a getter and a setter lambda and passes both to
 * Tweens::To with the end value and duration. The widget is also the first argument, which makes
 * it the tween's target. DOCounter goes through Tweens::Counter instead and attaches its own link
 * and target.
 */
#include "engine/ui/UiTweens.h"

#include <cmath>

namespace engine {

Tweener<float> DOFillAmount(Image* image, float endValue, float duration) {
    return Tweens::To<float>(
        image, [image] { return image->fillAmount(); },
        [image](float v) { image->SetFillAmount(v); }, endValue, duration);
}

Tweener<float> DOValue(Slider* slider, float endValue, float duration, bool snapping) {
    return Tweens::To<float>(
        slider, [slider] { return slider->value(); },
        [slider, snapping](float v) { slider->SetValue(snapping ? std::nearbyint(v) : v); },
        endValue, duration);
}

Tweener<Vector2> DOAnchorPos(RectTransform* rt, Vector2 endValue, float duration, bool snapping) {
    return Tweens::To<Vector2>(
        rt, [rt] { return rt->anchoredPosition(); },
        [rt, snapping](Vector2 v) {
            // Each axis rounds separately, halves to even in the default rounding mode, so (10.4,
            // 3.5) is written as (10, 4).
            if (snapping) v = {std::nearbyint(v.x), std::nearbyint(v.y)};
            rt->SetAnchoredPosition(v);
        },
        endValue, duration);
}

Tweener<Color> DOColor(Graphic* graphic, Color endValue, float duration) {
    return Tweens::To<Color>(
        graphic, [graphic] { return graphic->color; }, [graphic](Color c) { graphic->color = c; },
        endValue, duration);
}

// Reads and writes only the alpha member, so red, green and blue set elsewhere during the fade are
// kept. DOColor writes the whole colour, alpha included.
Tweener<float> DOFade(Graphic* graphic, float endAlpha, float duration) {
    return Tweens::To<float>(
        graphic, [graphic] { return graphic->color.a; },
        [graphic](float a) { graphic->color.a = a; }, endAlpha, duration);
}

Tweener<float> DOFade(CanvasGroup* group, float endAlpha, float duration) {
    return Tweens::To<float>(
        group, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, endAlpha,
        duration);
}

Tweener<int> DOCounter(Text* label, int from, int to, float duration, CounterFormat format) {
    auto write = [label](const std::string& s) { label->SetText(s); };
    std::function<std::string(int)> fmt;
    // For Decimal, fmt stays an empty function and is passed on that way.
    if (format == CounterFormat::N0) fmt = [](int v) { return FormatN0(v); };
    return Tweens::Counter(from, to, duration, std::move(write), std::move(fmt))
        .SetLink(label->gameObject())
        .SetTarget(label);
}

}  // namespace engine
