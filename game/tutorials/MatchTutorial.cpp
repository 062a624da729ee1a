/*
 * Runs two separate animations from every soft match, a scale pulse on the bar and a chain of
 * tweens on the panel. The panel chain opens, waits, closes and hides, each stage started by the
 * completion callback of the one before. KillTextTween cuts the chain at whatever stage it has
 * reached, so a new soft match restarts it and a hard match ends it. Soft matches have no effect
 * until Start has stored the transforms.
 */
#include "game/tutorials/MatchTutorial.h"

#include <algorithm>

#include "engine/tween/Tweens.h"
#include "game/board/GameController.h"
#include "game/targets/SoftMatchSliderHandler.h"

namespace Tintwell::Core::Tutorial {

void MatchTutorial::OnEnable() {
    GameController::onSoftMatch.Add(this, &MatchTutorial::SoftMatch);
    GameController::onHardMatch.Add(this, &MatchTutorial::HardMatch);
}

void MatchTutorial::OnDisable() {
    GameController::onSoftMatch.Remove(this, &MatchTutorial::SoftMatch);
    GameController::onHardMatch.Remove(this, &MatchTutorial::HardMatch);
}

void MatchTutorial::Start() {
    softMatchSliderTransform = softMatchSlider->transform();
    softMatchPanelTransform = softMatchPanel->transform();
    softMatchPanel->SetActive(false);
}

// With the defaults this is 4 * 0.5 - 2 * 0.25 = 1.5 seconds, so opening, wait and closing take 2
// seconds, as long as the pulse. A pulse shorter than opening plus closing gives 0, and the panel
// then outlasts it.
float MatchTutorial::OpenWait() const {
    const float wait =
        static_cast<float>(sliderLoopCount) * sliderTweenDuration - 2 * panelActivationDuration;
    return std::max(wait, 0.0f);
}

void MatchTutorial::SoftMatch() {
    // A soft match can come before the first frame (a shop action on the first frame).
    if (!softMatchSliderTransform) return;
    matchSliderTween.Kill();
    // From puts the bar back at scale 1, so a pulse cut short by the next soft match does not
    // start from an enlarged bar.
    matchSliderTween =
        engine::Tweens::DOScale(softMatchSliderTransform, engine::Vector3::One() * sliderTweenScale,
                                sliderTweenDuration)
            ->From(engine::Vector3::One())
            ->SetLoops(std::max(sliderLoopCount, 1), engine::LoopType::Yoyo);
    PanelTextTween();
}

void MatchTutorial::PanelTextTween() {
    softMatchPanel->SetActive(true);
    KillTextTween();
    matchTextOpeningTween = engine::Tweens::DOScale(softMatchPanelTransform, engine::Vector3::One(),
                                                    panelActivationDuration)
                                ->From(engine::Vector3::Zero())
                                ->SetLink(softMatchPanel)
                                ->OnComplete([this] { DummyTween(); });
}

// Serves as a timer: nothing else reads _dummy, only the completion callback matters.
void MatchTutorial::DummyTween() {
    matchTextWaitTween =
        engine::Tweens::To<float>(
            this, [this] { return _dummy; }, [this](float v) { _dummy = v; }, 1.0f, OpenWait())
            ->From(0.0f)
            ->OnComplete([this] { DeActivatePanel(); });
}

void MatchTutorial::DeActivatePanel() {
    KillTextTween();
    matchTextClosingTween =
        engine::Tweens::DOScale(softMatchPanelTransform, engine::Vector3::Zero(),
                                panelActivationDuration)
            ->From(engine::Vector3::One())
            ->SetLink(softMatchPanel)
            ->OnComplete([this] { softMatchPanel->SetActive(false); });
}

void MatchTutorial::KillTextTween() {
    matchTextOpeningTween.Kill();
    matchTextClosingTween.Kill();
    matchTextWaitTween.Kill();
}

void MatchTutorial::HardMatch() {
    if (!softMatchPanel) return;
    matchSliderTween.Kill();
    KillTextTween();
    // The killed closing tween can no longer hide the panel on completion, so it is hidden
    // directly.
    softMatchPanel->SetActive(false);
}

void MatchTutorial::SetSoftMatchPanel(bool isActive) {
    softMatchPanel->SetActive(isActive);
}

}  // namespace Tintwell::Core::Tutorial
