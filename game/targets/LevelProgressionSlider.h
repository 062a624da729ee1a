// The level progress bar on top of the HUD: solved birds out of all birds of the level. It
// counts every bird on its first frame (before the board controller's), takes the unsolved
// count from the bird-count channel, and adds one as each solved bird's flight reaches it.
#pragma once

#include <cstdint>

#include "engine/assets/FieldFlags.h"
#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Slider.h"
#include "game/common/GameEventChannels.h"

namespace Tintwell::UI {

class LevelProgressionSlider : public engine::Component {
public:
    engine::Slider* slider = nullptr;           // the bar
    GameEventInt* onBirdCountChange = nullptr;  // unsolved birds at level start
    float sliderMoveDuration = 0.3f;            // seconds of each value tween
    int32_t countOnStart = 0;  // solved birds the bar counts (at start, then +1 per bird)
    engine::Tween scaleTween;  // the running punch, may be empty

    // Before the board controller, whose first frame raises the unsolved count.
    static constexpr int Order = -100;
    int ExecutionOrder() const override { return Order; }

    template <class F>
    void Fields(F& f) {
        f("slider", slider, engine::Required);
        f("onBirdCountChange", onBirdCountChange, engine::Required);
        f("sliderMoveDuration", sliderMoveDuration, engine::NonNegative);
    }

    void AdjustMaxValue(int32_t newThreshold);
    void UpdateSliderOnStart(int32_t count);
    void UpdateSliderOnHardMatch();
    void PunchSlider();

    int32_t totalCount() const { return _totalCount; }

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    int32_t _totalCount = 0;
};

}  // namespace Tintwell::UI
