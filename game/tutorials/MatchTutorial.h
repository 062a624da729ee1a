// Explains soft matches in the level that introduces them: at every soft match the soft-match
// bar pulses and a panel next to it pops up, closing by itself when the pulse ends; a hard match
// stops the pulse and hides the panel at once. One per level scene; it only scales the bar and
// scales and shows the panel, the bar's value stays with the bar.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "game/targets/SoftMatchSliderHandler.h"

namespace Tintwell::Core::Tutorial {

class MatchTutorial : public engine::Component {
public:
    Tintwell::UI::SoftMatchSliderHandler* softMatchSlider = nullptr;  // the bar; only its transform
    engine::GameObject* softMatchPanel = nullptr;                   // the explanation
    int sliderLoopCount = 4;                // pulse halves (each one way of the yoyo), >= 1
    float sliderTweenScale = 1.1f;          // uniform scale the bar grows to
    float sliderTweenDuration = 0.5f;       // seconds per pulse half
    float panelActivationDuration = 0.25f;  // seconds to open, and again to close

    template <class F>
    void Fields(F& f) {
        f("softMatchSlider", softMatchSlider, engine::Required);
        f("softMatchPanel", softMatchPanel, engine::Required);
        f("sliderLoopCount", sliderLoopCount, engine::Positive);
        f("sliderTweenScale", sliderTweenScale);
        f("sliderTweenDuration", sliderTweenDuration, engine::NonNegative);
        f("panelActivationDuration", panelActivationDuration, engine::NonNegative);
    }

    void SoftMatch();
    void HardMatch();
    void PanelTextTween();
    void DummyTween();
    void DeActivatePanel();
    void KillTextTween();
    void SetSoftMatchPanel(bool isActive);
    // Seconds the panel stays fully open: L x D - 2P, never below zero.
    float OpenWait() const;

    engine::Transform* softMatchSliderTransform = nullptr;
    engine::Transform* softMatchPanelTransform = nullptr;
    engine::Tween matchSliderTween;
    engine::Tween matchTextOpeningTween;
    engine::Tween matchTextClosingTween;
    // The wait between opening and closing. Kept and killed with the panel's own tweens, so a
    // wait left over from an earlier soft match cannot close a panel opened since.
    engine::Tween matchTextWaitTween;

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    float _dummy = 0;
};

}  // namespace Tintwell::Core::Tutorial
