/*
 * Keeps a bar in step with two event channels while the component is enabled: one sets its
 * maximum, the other the value it tweens to. Winning the level overrides the count and tweens to
 * the maximum. Each listener added on enable is removed on disable under the same null check.
 */
#include "game/targets/SoftMatchSliderHandler.h"

#include <cmath>

#include "game/flow/GameManager.h"
#include "game/targets/SliderTween.h"

namespace Tintwell {

using Tintwell::Managers::GameManager;

}  // namespace Tintwell

namespace Tintwell::UI {

void SoftMatchSliderHandler::OnEnable() {
    if (softMatchEvent) softMatchEvent->AddListener(this, &SoftMatchSliderHandler::UpdateSlider);
    if (thresholdEvent) thresholdEvent->AddListener(this, &SoftMatchSliderHandler::AdjustMaxValue);
    GameManager::onLevelSuccess.Add(this, &SoftMatchSliderHandler::OnLevelEnd);
}

void SoftMatchSliderHandler::OnDisable() {
    if (softMatchEvent) softMatchEvent->RemoveListener(this, &SoftMatchSliderHandler::UpdateSlider);
    if (thresholdEvent)
        thresholdEvent->RemoveListener(this, &SoftMatchSliderHandler::AdjustMaxValue);
    GameManager::onLevelSuccess.Remove(this, &SoftMatchSliderHandler::OnLevelEnd);
}

void SoftMatchSliderHandler::AdjustMaxValue(int32_t newThreshold) {
    if (slider) slider->SetMaxValue(static_cast<float>(newThreshold));
}

void SoftMatchSliderHandler::UpdateSlider(int32_t count) {
    if (slider) TweenSliderValue(slider, static_cast<float>(count), sliderMoveDuration);
}

void SoftMatchSliderHandler::OnLevelEnd() {
    // Maximums set by AdjustMaxValue are already whole; truncation matters only for a fractional
    // one, where 4.5 would fill to 4.
    if (slider) TweenSliderValue(slider, std::trunc(slider->maxValue()), sliderMoveDuration);
}

}  // namespace Tintwell::UI
