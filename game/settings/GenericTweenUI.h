// A looping or one-shot decoration of a user-interface element (a pulsing badge, a bobbing
// arrow, a swaying icon) configured entirely in the scene: which of anchored position, scale and
// rotation move, between which values, how fast and with which easing. All chosen tweens run side
// by side in one sequence from the element's first frame until it is destroyed.
#pragma once

#include "engine/assets/FieldFlags.h"
#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

namespace Tintwell::UI {

class GenericTweenUI : public engine::Component {
public:
    engine::RectTransform* rectTransform = nullptr;  // the element's own, found on creation
    engine::Sequence sequence;                       // every tween of the element

    bool isIndependentFromTimeScale = false;  // runs on real time when set
    float animationTime = 1;                  // seconds of every tween (one loop)
    engine::Ease animationEase = engine::Ease::Linear;
    bool canLoop = false;
    int32_t loopCount = -1;  // -1 = endless
    engine::LoopType loopType = engine::LoopType::Yoyo;
    bool posChange = true;
    engine::Vector2 startPos{0, 0};
    engine::Vector2 endPos{0, 0};
    bool scaleChange = false;
    engine::Vector3 startScale{1, 1, 1};
    engine::Vector3 endScale{1, 1, 1};
    bool rotChange = false;
    engine::Vector3 startRot{0, 0, 0};  // Euler degrees; the rotation runs from endRot to startRot
    engine::Vector3 endRot{0, 0, 0};
    // Seconds before the sequence starts; its start values are applied at once, so an element
    // that enters late stays in its start pose (off screen, transparent) until then.
    float startDelay = 0;
    // Fades the CanvasGroup on the same object from startAlpha to endAlpha.
    bool fadeChange = false;
    float startAlpha = 0;
    float endAlpha = 1;

    template <class F>
    void Fields(F& f) {
        f("isIndependentFromTimeScale", isIndependentFromTimeScale);
        f("animationTime", animationTime, engine::NonNegative);
        f("animationEase", animationEase);
        f("canLoop", canLoop);
        f("loopCount", loopCount);
        f("loopType", loopType);
        f("posChange", posChange);
        f("startPos", startPos);
        f("endPos", endPos);
        f("scaleChange", scaleChange);
        f("startScale", startScale);
        f("endScale", endScale);
        f("rotChange", rotChange);
        f("startRot", startRot);
        f("endRot", endRot);
        f("startDelay", startDelay, engine::NonNegative);
        f("fadeChange", fadeChange);
        f("startAlpha", startAlpha);
        f("endAlpha", endAlpha);
    }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

// A scene marker with no behaviour of its own; kept so authored scenes that carry it load.
class TimeScaleManager : public engine::Component {
public:
    template <class F>
    void Fields(F&) {}
};

}  // namespace Tintwell::UI
