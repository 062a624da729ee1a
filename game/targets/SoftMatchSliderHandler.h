// The soft-match bar under the board: how many birds are soft-matched right now out of how
// many a hard match needs. Fed by the board controller's soft-match and threshold channels;
// fills up when the level is won.
#pragma once

#include <cstdint>

#include "engine/assets/FieldFlags.h"
#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/ui/Slider.h"
#include "game/common/GameEventChannels.h"

namespace Tintwell::UI {

class SoftMatchSliderHandler : public engine::Component {
public:
    engine::Slider* slider = nullptr;        // the bar
    GameEventInt* softMatchEvent = nullptr;  // soft-matched birds now
    GameEventInt* thresholdEvent = nullptr;  // birds a hard match needs
    float sliderMoveDuration = 0.1f;         // seconds of each value tween

    template <class F>
    void Fields(F& f) {
        f("slider", slider, engine::Required);
        f("softMatchEvent", softMatchEvent, engine::Required);
        f("thresholdEvent", thresholdEvent, engine::Required);
        f("sliderMoveDuration", sliderMoveDuration, engine::NonNegative);
    }

    void AdjustMaxValue(int32_t newThreshold);
    void UpdateSlider(int32_t count);
    void OnLevelEnd();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Tintwell::UI
