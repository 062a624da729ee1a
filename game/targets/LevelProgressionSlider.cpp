/*
 * Fills a bar with solved birds out of all birds. Start fixes the total, and the channel's
 * unsolved count is then subtracted from it, so Start must run before that event. Later matches
 * add one to the same counter, and each change tweens the bar to it.
 */
#include "game/targets/LevelProgressionSlider.h"

#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/targets/Bird.h"
#include "game/targets/SliderTween.h"

namespace Tintwell::UI {

void LevelProgressionSlider::OnEnable() {
    if (onBirdCountChange)
        onBirdCountChange->AddListener(this, &LevelProgressionSlider::UpdateSliderOnStart);
}

void LevelProgressionSlider::OnDisable() {
    if (onBirdCountChange)
        onBirdCountChange->RemoveListener(this, &LevelProgressionSlider::UpdateSliderOnStart);
}

void LevelProgressionSlider::Start() {
    // Hidden birds count: they were solved and stored in an earlier visit of this level.
    const auto birds = engine::FindAll<Tintwell::Core::Bird>(true);
    AdjustMaxValue(static_cast<int32_t>(birds.size()));
}

void LevelProgressionSlider::AdjustMaxValue(int32_t newThreshold) {
    if (slider) slider->SetMaxValue(static_cast<float>(newThreshold));
    _totalCount = newThreshold;
}

void LevelProgressionSlider::UpdateSliderOnStart(int32_t count) {
    // With 10 birds in total and 4 unsolved, the bar moves to 6.
    countOnStart = _totalCount - count;
    if (slider) TweenSliderValue(slider, static_cast<float>(countOnStart), sliderMoveDuration);
}

void LevelProgressionSlider::UpdateSliderOnHardMatch() {
    countOnStart = countOnStart + 1;
    if (slider) TweenSliderValue(slider, static_cast<float>(countOnStart), sliderMoveDuration);
}

void LevelProgressionSlider::PunchSlider() {
    if (scaleTween.IsActive()) scaleTween.Kill(false);
    // Starting from scale 1 keeps a punch that cuts off another from growing further; the second
    // yoyo loop brings the scale back to 1.
    scaleTween = engine::Tweens::DOScale(transform(), engine::Vector3{1.2f, 1.2f, 1.2f}, 0.2f)
                     ->From(engine::Vector3{1, 1, 1}, true)
                     ->SetLoops(2, engine::LoopType::Yoyo);
}

}  // namespace Tintwell::UI
