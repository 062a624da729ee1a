// Tutorials of the shop bar. `ButtonTutorial` sits on a hand that is a child of a shop button
// and presses it in a loop until the player buys from that button. Two triggers reveal a hidden
// shop button when play reaches a point: `RainbowTutorialTrigger` at a soft match,
// `ButtonTutorialTrigger` at a hard match, which also freezes the board until the button
// tutorial is done. The board controller listens to the start and finish events.
#pragma once

#include <string>

#include "engine/assets/Fields.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"

namespace Tintwell::UI {
class PurchasableButton;
}
namespace Tintwell::Core {
class GameController;
}

namespace Tintwell {

// The hand is placed beside its button, pointing at it, never over the button's words: on the
// side facing the middle of the screen when the buttons stand in a row (portrait), above it when
// they stand in a column (landscape). Its rotations are authored for a hand pointing down from
// above and turned to the side it takes. While it holds the board frozen, its button pulses, so
// the player sees what the board waits for.
class ButtonTutorial : public engine::Component {
public:
    engine::GameObject* nextTutorial = nullptr;  // switched on when this one is done
    engine::Vector3 initialRotation;             // Euler degrees, the hand at rest
    engine::Vector3 secondRotation;              // Euler degrees, the press pose
    float rotDuration = 0.3f;                    // seconds of each rotation
    float gap = 48;                              // button edge to fingertip, the button's units
    float pulseScale = 1.08f;                    // the waiting button's scale at the top of a pulse
    float pulseDuration = 0.45f;                 // seconds of each half of a pulse

    template <class F>
    void Fields(F& f) {
        f("nextTutorial", nextTutorial);
        f("initialRotation", initialRotation);
        f("secondRotation", secondRotation);
        f("rotDuration", rotDuration, engine::NonNegative);
        f("gap", gap, engine::NonNegative);
        f("pulseScale", pulseScale, engine::Positive);
        f("pulseDuration", pulseDuration, engine::Positive);
    }

    // Raised when a button tutorial ends without a next one, or gives up a frozen board.
    static engine::CallbackList<>& onTutorialFinish;  // ButtonTutorialEvents::onFinish

    void GetTutorialPositions();
    void StartTutorial();
    // The player bought from the button: ends once, chains on or raises onTutorialFinish.
    void StopTutorial();
    // The level was won: hides the hand without chaining; a board it froze is freed.
    void StopAllTutorial();
    void OpenNextTutorial();
    void SubscribeNecessaryButton();
    void UnsubscribeNecessaryButton();

    // Why a press of the shop button above `hand` could never reach its tutorial, or "" when
    // it can (a shop button with a button, set up as a tutorial level's).
    static std::string WiringFault(const engine::GameObject* hand);
    // True while a press can end this tutorial now: wired, not finished, and affordable.
    bool CanEndByPress();
    // The trigger froze the board for this tutorial; its end (or its disabling) frees it.
    void HoldBoard();
    bool holdsBoard() const { return _holdsBoard; }
    // The box a user-interface element covers on screen (pixels, y up), however it is turned.
    static engine::Rect ScreenBox(const engine::Transform* t);
    // Puts the hand beside its button for the screen's orientation now, clear of the screen's
    // edges, the button's words and the other shop buttons shown.
    void Place();
    bool pulsing() const { return _pulse.IsActive(); }

    engine::Sequence tutorialSequence;
    engine::Vector3 firstPosition;
    bool tutorialFinished = false;
    Tintwell::UI::PurchasableButton* relatedButton = nullptr;

    static void Reset();

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void ReleaseBoard();
    void StopPulse();
    bool _subscribed = false;
    bool _holdsBoard = false;
    int _placedLandscape = -1;  // the orientation of the last Place, -1 before any
    engine::Vector3 _restRotation, _pressRotation;  // the authored ones, turned to the side
    engine::Tween _pulse;
    engine::Vector3 _buttonScale{1, 1, 1};
};

// What the two triggers share: the button they reveal, hidden again when the level is won.
class TutorialTriggerBase : public engine::Component {
public:
    engine::Button* button = nullptr;  // the shop button to reveal; may be empty

    void ActivateRelatedButton();
    void DeactivateRelatedButton();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Raises the trigger's own start event once the button is shown.
    virtual void RaiseStart() = 0;
    virtual const char* TypeName() const = 0;
    ButtonTutorial* HandUnderButton() const;
    bool _levelWon = false;

private:
    void LevelSuccess();
};

class ButtonTutorialTrigger : public TutorialTriggerBase {
public:
    template <class F>
    void Fields(F& f) {
        f("reShape", button);
    }
    static engine::CallbackList<>& onTutorialStart;  // ButtonTutorialEvents::onStart
    static void Reset();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void RaiseStart() override;
    const char* TypeName() const override { return "ButtonTutorialTrigger"; }

private:
    void HardMatch();
    Tintwell::Core::GameController* _gameController = nullptr;
};

class RainbowTutorialTrigger : public TutorialTriggerBase {
public:
    template <class F>
    void Fields(F& f) {
        f("rainbow", button);
    }
    // Raised when the rainbow button is shown, the twin of the button trigger's event; nothing
    // listens to it today (the rainbow's lesson does not freeze the board).
    static engine::CallbackList<> onTutorialStart;
    static void Reset();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void RaiseStart() override { onTutorialStart.Invoke(); }
    const char* TypeName() const override { return "RainbowTutorialTrigger"; }

private:
    void SoftMatch();
};

}  // namespace Tintwell
