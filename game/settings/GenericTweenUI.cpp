#include "game/settings/GenericTweenUI.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTweens.h"

namespace Tintwell::UI {

void GenericTweenUI::Awake() {
    rectTransform = dynamic_cast<engine::RectTransform*>(transform());
}

void GenericTweenUI::Start() {
    // The sequence is made here rather than on creation: an empty sequence made a frame early
    // would end (it lasts no time) before its tweens are joined.
    sequence = engine::Tweens::Sequence();
    if (isIndependentFromTimeScale) sequence.SetUnscaledTime();
    if (posChange && rectTransform)
        sequence.Join(engine::DOAnchorPos(rectTransform, endPos, animationTime)
                          .From(startPos)
                          .SetEase(animationEase));
    if (scaleChange)
        sequence.Join(engine::Tweens::DOScale(transform(), endScale, animationTime)
                          .From(startScale)
                          .SetEase(animationEase));
    // The rotation runs from endRot back to startRot, against the position and scale tweens;
    // authored elements count on that direction.
    if (rotChange)
        sequence.Join(
            engine::Tweens::DORotate(transform(), startRot, animationTime, engine::RotateMode::Fast)
                .From(endRot)
                .SetEase(animationEase));
    if (fadeChange)
        if (auto* group = GetComponent<engine::CanvasGroup>())
            sequence.Join(engine::DOFade(group, endAlpha, animationTime)
                              .From(startAlpha)
                              .SetEase(animationEase));
    if (startDelay > 0) sequence.SetDelay(startDelay);
    if (canLoop) sequence.SetLoops(loopCount, loopType);
}

void GenericTweenUI::OnDestroy() {
    sequence.Kill(false);
}

}  // namespace Tintwell::UI
