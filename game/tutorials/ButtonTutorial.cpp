#include "game/tutorials/ButtonTutorial.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/ScreenLayout.h"
#include "game/board/GameController.h"
#include "game/common/ButtonTutorialEvents.h"
#include "game/flow/GameManager.h"
#include "game/shop/PurchasableButton.h"
#include "game/tutorials/Tutorial.h"

namespace Tintwell {

using Tintwell::Managers::GameManager;
using Tintwell::UI::PurchasableButton;

engine::CallbackList<>& ButtonTutorial::onTutorialFinish = Tintwell::ButtonTutorialEvents::onFinish;
engine::CallbackList<>& ButtonTutorialTrigger::onTutorialStart = Tintwell::ButtonTutorialEvents::onStart;
engine::CallbackList<> RainbowTutorialTrigger::onTutorialStart;

namespace {
const engine::Statics::Registration registered{&ButtonTutorial::Reset};
const engine::Statics::Registration triggerRegistered{&ButtonTutorialTrigger::Reset};
const engine::Statics::Registration rainbowTriggerRegistered{&RainbowTutorialTrigger::Reset};
}  // namespace

void ButtonTutorial::Reset() {
    (void)registered;
    onTutorialFinish.Clear();
}
void ButtonTutorialTrigger::Reset() {
    onTutorialStart.Clear();
}
void RainbowTutorialTrigger::Reset() {
    onTutorialStart.Clear();
}

// ---- ButtonTutorial --------------------------------------------------------------------------

std::string ButtonTutorial::WiringFault(const engine::GameObject* hand) {
    const PurchasableButton* shop = hand->GetComponentInParent<PurchasableButton>(true);
    if (!shop) return "no shop button above it";
    if (!shop->button) return "its shop button '" + shop->gameObject()->name() + "' has no button";
    if (!shop->isTutorialLevel)
        return "its shop button '" + shop->gameObject()->name() +
               "' does not report presses to tutorials (isTutorialLevel is false)";
    return {};
}

bool ButtonTutorial::CanEndByPress() {
    if (tutorialFinished || IsDestroyed()) return false;
    if (!relatedButton || !WiringFault(gameObject()).empty()) return false;
    return relatedButton->CheckPurchasable();
}

void ButtonTutorial::OnEnable() {
    SubscribeNecessaryButton();
    GameManager::onLevelSuccess.Add(this, &ButtonTutorial::StopAllTutorial);
}

void ButtonTutorial::OnDisable() {
    UnsubscribeNecessaryButton();
    GameManager::onLevelSuccess.Remove(this, &ButtonTutorial::StopAllTutorial);
    // Whatever switches the hand off (a win, its button hidden, the level left) must not leave
    // the board frozen behind it.
    if (_holdsBoard) ReleaseBoard();
}

void ButtonTutorial::SubscribeNecessaryButton() {
    relatedButton = gameObject()->GetComponentInParent<PurchasableButton>(true);
    if (!relatedButton || _subscribed) return;
    relatedButton->onPurchasableButtonClicked.Add(this, &ButtonTutorial::StopTutorial);
    _subscribed = true;
}

void ButtonTutorial::UnsubscribeNecessaryButton() {
    if (!relatedButton || !_subscribed) return;
    relatedButton->onPurchasableButtonClicked.Remove(this, &ButtonTutorial::StopTutorial);
    _subscribed = false;
}

void ButtonTutorial::Start() {
    GetTutorialPositions();
    if (const std::string fault = WiringFault(gameObject()); !fault.empty()) {
        engine::Log::Error(
            "tintwell: ButtonTutorial on '%s': %s, so no press can end it; it is not "
            "shown and never freezes the board",
            gameObject()->name().c_str(), fault.c_str());
        tutorialFinished = true;
        gameObject()->SetActive(false);
        return;
    }
    // A button the player cannot pay for (its price ladder grew on an earlier visit) would hold
    // the hand over a greyed-out button for ever: that lesson is skipped.
    if (!relatedButton->CheckPurchasable()) {
        StopTutorial();
        return;
    }
    StartTutorial();
}

void ButtonTutorial::GetTutorialPositions() {
    Place();
    firstPosition = transform()->position();
}

engine::Rect ButtonTutorial::ScreenBox(const engine::Transform* t) {
    const auto* rt = dynamic_cast<const engine::RectTransform*>(t);
    if (!rt) return {};
    engine::Vector3 c[4];
    rt->GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const engine::Vector3& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() &&
           b.yMin() < a.yMax();
}
}  // namespace

void ButtonTutorial::Place() {
    auto* self = dynamic_cast<engine::RectTransform*>(transform());
    const auto* button =
        relatedButton ? dynamic_cast<const engine::RectTransform*>(relatedButton->transform())
                      : nullptr;
    const bool landscape = engine::LandscapeLayout::IsLandscape();
    _placedLandscape = landscape ? 1 : 0;
    if (!self || !button || self->parent() != button) return;
    const engine::Vector2 half = button->size() * 0.5f;
    engine::Vector3 corners[4];
    button->GetWorldCorners(corners);
    const bool leftOfCentre =
        (corners[0].x + corners[2].x) * 0.5f < static_cast<float>(engine::Screen::width) * 0.5f;
    // The places the hand may take: its fingertip just off one edge, pointing in (degrees
    // about z; the authored hand points down at 180), its lean kept or mirrored. Beside the
    // button, the hand leans up, away from the screen's edge close below the shop row; a hand
    // pointing right is the left-pointing one seen in a mirror, so its fingers curl up too.
    struct Side {
        engine::Vector2 tip;
        float pointing, lean;
    };
    const Side inward = leftOfCentre ? Side{{half.x + gap, 0}, 90, 1}
                                     : Side{{-(half.x + gap), 0}, 270, -1};
    const Side outward = leftOfCentre ? Side{{-(half.x + gap), 0}, 270, -1}
                                      : Side{{half.x + gap, 0}, 90, 1};
    const Side above{{0, half.y + gap}, 180, 1};
    // In a row of buttons (portrait) the side towards the middle comes first; in a column
    // (landscape), above.
    const Side order[] = {landscape ? above : inward, landscape ? inward : above, outward};

    // What the hand must keep clear of: the screen's edges, this button's words and the other
    // shop buttons shown.
    std::vector<engine::Rect> keepClear;
    std::vector<engine::Text*> words;
    button->gameObject()->GetComponentsInChildren(words);
    for (const engine::Text* w : words)  // the hand has no words of its own
        keepClear.push_back(ScreenBox(w->transform()));
    if (const engine::Transform* bar = button->parent())
        for (const engine::Transform* other : bar->children())
            if (other != button && other->gameObject()->activeInHierarchy() &&
                other->gameObject()->GetComponent<Tintwell::UI::PurchasableButton>())
                keepClear.push_back(ScreenBox(other));
    std::vector<engine::Graphic*> parts;
    gameObject()->GetComponentsInChildren(parts, true);
    const engine::Rect screen{0, 0, static_cast<float>(engine::Screen::width),
                              static_cast<float>(engine::Screen::height)};

    const engine::Vector3 scale = self->localScale();
    self->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});  // anchored at the button's centre
    const auto turned = [](engine::Vector3 authored, const Side& side) {
        return engine::Vector3{authored.x, authored.y,
                               side.pointing + side.lean * (authored.z - 180)};
    };
    for (const Side& side : order) {
        self->SetLocalScale({side.lean * std::abs(scale.x), scale.y, scale.z});
        self->SetAnchoredPosition(side.tip);
        _restRotation = turned(initialRotation, side);
        _pressRotation = turned(secondRotation, side);
        bool clear = true;
        // Both poses of the press loop.
        for (const engine::Vector3& pose : {_restRotation, _pressRotation}) {
            self->SetEulerAngles(pose);
            for (const engine::Graphic* part : parts) {
                const engine::Rect box = ScreenBox(part->transform());
                clear = clear && box.xMin() >= screen.xMin() && box.xMax() <= screen.xMax() &&
                        box.yMin() >= screen.yMin() && box.yMax() <= screen.yMax();
                for (const engine::Rect& r : keepClear) clear = clear && !Overlap(box, r);
            }
        }
        if (clear) return;
    }
    // Nowhere is clear of everything (a very small screen): the first place.
    self->SetLocalScale({order[0].lean * std::abs(scale.x), scale.y, scale.z});
    self->SetAnchoredPosition(order[0].tip);
    _restRotation = turned(initialRotation, order[0]);
    _pressRotation = turned(secondRotation, order[0]);
}

void ButtonTutorial::StartTutorial() {
    tutorialSequence =
        StartPressLoop(transform(), firstPosition, _restRotation, _pressRotation, rotDuration);
}

void ButtonTutorial::Update() {
    // The phone turned: the buttons moved from a row to a column, or back.
    const int landscape = engine::LandscapeLayout::IsLandscape() ? 1 : 0;
    if (_placedLandscape < 0 || landscape == _placedLandscape || tutorialFinished) return;
    tutorialSequence.Kill();
    GetTutorialPositions();
    StartTutorial();
}

void ButtonTutorial::HoldBoard() {
    _holdsBoard = true;
    if (_pulse.IsActive() || !relatedButton) return;
    engine::Transform* button = relatedButton->transform();
    _buttonScale = button->localScale();
    _pulse = engine::Tweens::DOScale(button, _buttonScale * pulseScale, pulseDuration)
                 ->From(_buttonScale)
                 ->SetLoops(-1, engine::LoopType::Yoyo)
                 ->SetLink(button->gameObject());
}

void ButtonTutorial::StopPulse() {
    if (!_pulse.IsActive()) return;
    _pulse.Kill();
    if (relatedButton) relatedButton->transform()->SetLocalScale(_buttonScale);
}

void ButtonTutorial::StopTutorial() {
    if (tutorialFinished) return;
    tutorialFinished = true;
    tutorialSequence.Kill();
    OpenNextTutorial();
    gameObject()->SetActive(false);
    engine::Destroy(gameObject());
}

void ButtonTutorial::StopAllTutorial() {
    tutorialSequence.Kill();
    StopPulse();
    gameObject()->SetActive(false);
}

void ButtonTutorial::OpenNextTutorial() {
    if (!nextTutorial) {
        _holdsBoard = false;
        StopPulse();
        onTutorialFinish.Invoke();
        return;
    }
    nextTutorial->SetActive(true);
    if (!_holdsBoard) return;
    // The frozen board passes to the next button tutorial only when a press can end that one;
    // any other lesson needs the board free.
    ButtonTutorial* next = nextTutorial->GetComponentInChildren<ButtonTutorial>(true);
    if (next && next != this && next->CanEndByPress()) {
        _holdsBoard = false;
        StopPulse();
        next->HoldBoard();
    } else {
        ReleaseBoard();
    }
}

void ButtonTutorial::ReleaseBoard() {
    _holdsBoard = false;
    StopPulse();
    onTutorialFinish.Invoke();
}

// ---- the triggers ----------------------------------------------------------------------------

ButtonTutorial* TutorialTriggerBase::HandUnderButton() const {
    return button ? button->gameObject()->GetComponentInChildren<ButtonTutorial>(true) : nullptr;
}

void TutorialTriggerBase::Awake() {
    if (!button) return;
    // Checked at load, while the button is still hidden: a hand whose press can never arrive
    // would otherwise freeze the board with nothing to free it.
    if (ButtonTutorial* hand = HandUnderButton()) {
        if (const std::string fault = ButtonTutorial::WiringFault(hand->gameObject());
            !fault.empty())
            engine::Log::Warning("tintwell: %s on '%s': the tutorial hand '%s' has %s", TypeName(),
                                 gameObject()->name().c_str(), hand->gameObject()->name().c_str(),
                                 fault.c_str());
    }
}

void TutorialTriggerBase::OnEnable() {
    GameManager::onLevelSuccess.Add(this, &TutorialTriggerBase::LevelSuccess);
}

void TutorialTriggerBase::OnDisable() {
    GameManager::onLevelSuccess.Remove(this, &TutorialTriggerBase::LevelSuccess);
}

void TutorialTriggerBase::LevelSuccess() {
    _levelWon = true;
    DeactivateRelatedButton();
}

void TutorialTriggerBase::ActivateRelatedButton() {
    if (!button) return;
    button->gameObject()->SetActive(true);
    RaiseStart();
}

void TutorialTriggerBase::DeactivateRelatedButton() {
    if (button) button->gameObject()->SetActive(false);
}

void ButtonTutorialTrigger::Awake() {
    TutorialTriggerBase::Awake();
    _gameController = engine::FindFirst<Tintwell::Core::GameController>();
    if (button && !HandUnderButton())
        engine::Log::Error(
            "tintwell: ButtonTutorialTrigger on '%s': no ButtonTutorial under its button "
            "'%s'; it shows the button but never freezes the board",
            gameObject()->name().c_str(), button->gameObject()->name().c_str());
}

void ButtonTutorialTrigger::OnEnable() {
    TutorialTriggerBase::OnEnable();
    Tintwell::Core::GameController::onHardMatch.Add(this, &ButtonTutorialTrigger::HardMatch);
}

void ButtonTutorialTrigger::OnDisable() {
    TutorialTriggerBase::OnDisable();
    Tintwell::Core::GameController::onHardMatch.Remove(this, &ButtonTutorialTrigger::HardMatch);
}

void ButtonTutorialTrigger::HardMatch() {
    // After the win the board goes on evaluating drops, with no bird left: those "hard
    // matches" solve nothing and must not bring the button back.
    if (_levelWon) return;
    if (_gameController && _gameController->currentSoftMatchedBirds.empty()) return;
    ActivateRelatedButton();
}

void ButtonTutorialTrigger::RaiseStart() {
    // The board is frozen only for a button tutorial that a press can still end; once it is
    // done (or cannot be done) a hard match just shows the button.
    ButtonTutorial* hand = HandUnderButton();
    if (!hand || !hand->CanEndByPress()) return;
    hand->HoldBoard();
    onTutorialStart.Invoke();
}

void RainbowTutorialTrigger::OnEnable() {
    TutorialTriggerBase::OnEnable();
    Tintwell::Core::GameController::onSoftMatch.Add(this, &RainbowTutorialTrigger::SoftMatch);
}

void RainbowTutorialTrigger::OnDisable() {
    TutorialTriggerBase::OnDisable();
    Tintwell::Core::GameController::onSoftMatch.Remove(this, &RainbowTutorialTrigger::SoftMatch);
}

void RainbowTutorialTrigger::SoftMatch() {
    if (_levelWon) return;
    ActivateRelatedButton();
}

}  // namespace Tintwell
