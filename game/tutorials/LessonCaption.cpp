#include "game/tutorials/LessonCaption.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/text/Font.h"
#include "engine/ui/Text.h"
#include "game/board/GameController.h"
#include "game/flow/GameManager.h"
#include "game/targets/HintController.h"
#include "game/tutorials/ButtonTutorial.h"
#include "game/tutorials/ScriptedTutorials.h"
#include "game/tutorials/Tutorial.h"

namespace Tintwell {

using Tintwell::Managers::GameManager;

namespace {
// The caption breathes a few percent larger than its rectangle (its decoration's pulse), so the
// words are fitted a little inside it.
constexpr float PulseRoom = 0.95f;
constexpr float SizeStep = 2;
}  // namespace

void LessonCaption::Awake() {
    _text = GetComponent<engine::Text>();
    if (_text) _authoredSize = _text->fontSize;
}

void LessonCaption::OnEnable() {
    Core::HintController::onHintShowed.Add(this, &LessonCaption::OnHint);
    Core::GameController::onSoftMatch.Add(this, &LessonCaption::OnSoftMatch);
    Core::GameController::onHardMatch.Add(this, &LessonCaption::OnHardMatch);
    GameManager::onLevelSuccess.Add(this, &LessonCaption::OnWin);
}

void LessonCaption::OnDisable() {
    Core::HintController::onHintShowed.Remove(this, &LessonCaption::OnHint);
    Core::GameController::onSoftMatch.Remove(this, &LessonCaption::OnSoftMatch);
    Core::GameController::onHardMatch.Remove(this, &LessonCaption::OnHardMatch);
    GameManager::onLevelSuccess.Remove(this, &LessonCaption::OnWin);
}

void LessonCaption::Start() {
    // The lessons are all in the scene from the start (most of them switched off until their
    // turn), so they are looked up once.
    _shopLessons = engine::FindAll<ButtonTutorial>(true);
    _handLessons = engine::FindAll<HandTutorialBase>(true);
    if (auto* presenter = engine::FindFirst<Core::Tutorial::TutorialPresenter>(true))
        _colourMix = dynamic_cast<const Core::Tutorial::ColorMixTutorial*>(presenter->delegate);
    _started = true;
    Show(0);
}

bool LessonCaption::showing() const {
    return _step < steps.size() && gameObject()->activeInHierarchy();
}

void LessonCaption::Show(size_t index) {
    _step = std::min(index, steps.size());
    if (_step == steps.size()) {
        gameObject()->SetActive(false);
        return;
    }
    if (_text) _text->SetText(steps[_step].text);
    _fittedFor = {-1, -1};
    Fit();
}

void LessonCaption::Finished(LessonStepEnd end) {
    if (!_started || _step >= steps.size() || steps[_step].until != end) return;
    Show(_step + 1);
}

void LessonCaption::OnWin() {
    if (_started) Show(steps.size());
}

bool LessonCaption::PolledDone(LessonStepEnd end) const {
    switch (end) {
        case LessonStepEnd::FirstCircle:
            return !_colourMix || std::strcmp(_colourMix->Stage(), "first") != 0;
        case LessonStepEnd::ShopButton: {
            // A shop lesson counts from the moment its button is shown; a lesson skipped
            // because the player cannot pay ends the step as a purchase would.
            bool any = false;
            for (const ButtonTutorial* b : _shopLessons) {
                if (!b->tutorialFinished && !b->IsDestroyed()) {
                    if (b->gameObject()->activeInHierarchy()) return false;
                    continue;
                }
                any = true;
            }
            return any;
        }
        case LessonStepEnd::HandLesson: {
            bool any = false;
            for (const HandTutorialBase* h : _handLessons) {
                if (h->stopped() || h->IsDestroyed()) {
                    any = true;
                    continue;
                }
                if (h->gameObject()->activeInHierarchy()) return false;
            }
            return any;
        }
        default:
            return false;
    }
}

void LessonCaption::Update() {
    // A step already done when it comes up (a lesson skipped at once) passes straight on.
    while (_step < steps.size() && PolledDone(steps[_step].until)) Show(_step + 1);
    Fit();
}

void LessonCaption::Fit() {
    auto* rt = dynamic_cast<engine::RectTransform*>(transform());
    if (!_text || !rt) return;
    const engine::Vector2 room = rt->size();
    if (room == _fittedFor) return;
    _fittedFor = room;
    _text->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    _text->verticalOverflow = engine::VerticalWrapMode::Overflow;
    const engine::Font* font = _text->font ? _text->font : engine::Font::Default();
    if (!font) return;
    // The largest size, from the authored one down, at which the wrapped words fit.
    engine::TextSettings st;
    st.font = font;
    st.alignment = _text->alignment;
    st.lineSpacing = _text->lineSpacing;
    st.verticalOverflow = engine::VerticalWrapMode::Overflow;
    const engine::Rect inside{0, 0, room.x * PulseRoom, room.y * PulseRoom};
    const float smallest = _authoredSize * minFontScale;
    for (st.fontSize = _authoredSize; st.fontSize > smallest; st.fontSize -= SizeStep) {
        _trial.Build(_text->text(), st, inside);
        if (_trial.height() <= inside.height && _trial.width() <= inside.width) break;
    }
    _text->fontSize = std::max(st.fontSize, smallest);
}

}  // namespace Tintwell
