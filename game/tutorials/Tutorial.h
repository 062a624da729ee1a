// Hand-pointer tutorials placed in the first levels: each loops a hand showing one gesture until
// the player performs it, then removes itself and switches on the next tutorial of its chain.
// `Tutorial` shows a drag onto a marked place (`TutorialPosition`), `HoldTutorial` a press on a
// bird (which shows its hint). Level scenes author them; nothing in code creates them.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/math/Vector.h"
#include "engine/tween/Tween.h"

namespace engine {
class Camera;
}
namespace Tintwell::Core {
class DraggableRainbow;
class GameController;
}

namespace Tintwell {

// Marks the collider of the place where a `Tutorial` wants a shape dropped.
class TutorialPosition : public engine::Component {
public:
    template <class F>
    void Fields(F&) {}
};

// Hides a hand that shows a drag while the player holds a shape, so it never loops over the
// finger doing the move; when the shape is let go and the step is not done, the hand comes back
// and its owner starts the loop again from the top.
class HandPause {
public:
    // Call every frame the hand's lesson runs. True on the frame the hand is shown again: the
    // caller restarts its loop (every tween of the hand has been killed).
    bool Step(engine::Transform* hand, const engine::TweenHandle& loop);
    bool held() const { return _held; }
    // A new run (a shared script in another scene): the board is looked up again.
    void Forget() { *this = HandPause{}; }

private:
    const Tintwell::Core::GameController* _board = nullptr;
    bool _looked = false;
    bool _held = false;
};

// What the two world-hand tutorials share: the hand, its chain, and the one way they end.
class HandTutorialBase : public engine::Component {
public:
    engine::Transform* hand = nullptr;  // the pointer's object; chained tutorials share it
    engine::Vector3 initialRotation;  // Euler degrees, the hand at rest
    engine::Vector3 secondRotation;   // Euler degrees, the press pose
    float rotDuration = 0.3f;         // seconds of each rotation

    // Ends the tutorial: kills the loop, hides the hand and destroys this object at the end of
    // the frame. Only the finished gesture chains on (FinishByGesture); a win or a scene
    // unload never switches the next tutorial on over a board that is done.
    void StopTutorial();
    void OpenNextTutorial();
    bool stopped() const { return _stopped; }
    engine::Vector3 firstPosition;  // where the hand starts, taken on the first frame
    engine::Sequence tutorialSequence;

protected:
    template <class F>
    void HandFields(F& f) {
        f("hand", hand, engine::Required);
        f("initialRotation", initialRotation);
        f("secondRotation", secondRotation);
        f("rotDuration", rotDuration, engine::NonNegative);
    }
    void OnEnable() override;
    void OnDisable() override;
    void FinishByGesture();
    virtual engine::GameObject* NextObject() const = 0;

private:
    void StopOnLevelSuccess() { StopTutorial(); }
    bool _stopped = false;
};

class Tutorial : public HandTutorialBase {
public:
    Tutorial* nextTutorial = nullptr;               // switched on when this one is done
    engine::Transform* initialTransform = nullptr;  // start of the shown drag
    float moveDuration = 0.8f;                      // seconds of the hand's move
    engine::LayerMask vennLayerMask;                // where a press must hit a shape
    engine::LayerMask tutorialPosLayerMask;         // where a release must hit the marker

    template <class F>
    void Fields(F& f) {
        f("nextTutorial", nextTutorial);
        HandFields(f);
        f("initialTransform", initialTransform, engine::Required);
        f("moveDuration", moveDuration, engine::NonNegative);
        f("vennLayerMask", vennLayerMask);
        f("tutorialPosLayerMask", tutorialPosLayerMask);
    }

    void GetTutorialPositions();
    void StartTutorial();
    void CheckTutorial();

    engine::Vector3 secondPosition;  // end of the shown drag: this object's position
    bool tutorialBool = false;       // a press has landed on a shape; never reset

protected:
    void Awake() override;
    void Start() override;
    void Update() override { CheckTutorial(); }
    engine::GameObject* NextObject() const override;

private:
    engine::Camera* mainCam = nullptr;
    HandPause _pause;
};

class HoldTutorial : public HandTutorialBase {
public:
    Tutorial* nextTutorial = nullptr;  // switched on when this one is done

    template <class F>
    void Fields(F& f) {
        f("nextTutorial", nextTutorial);
        HandFields(f);
    }

    void GetTutorialPositions();
    void StartTutorial();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    engine::GameObject* NextObject() const override;

private:
    void HintShowed() { FinishByGesture(); }
};

// After the rainbow is bought in its lesson: a hand shows the rainbow dragged onto a bird that
// is still uncovered, until the rainbow is used (a hard match takes it away with its birds) or
// the level is won. With no rainbow on the board (the lesson's purchase was skipped) it ends at
// once.
class RainbowDragTutorial : public HandTutorialBase {
public:
    float moveDuration = 0.8f;  // seconds of the hand's move
    float height = 0.5f;        // world height the hand moves at, above the shapes

    template <class F>
    void Fields(F& f) {
        HandFields(f);
        f("moveDuration", moveDuration, engine::NonNegative);
        f("height", height);
    }

    // Aims the loop from where the rainbow lies now to an uncovered bird, and starts it.
    void StartTutorial();
    engine::Vector3 secondPosition;  // the bird aimed at

protected:
    void Start() override;
    void Update() override;
    engine::GameObject* NextObject() const override { return nullptr; }

private:
    bool RainbowOnBoard() const;
    Tintwell::Core::DraggableRainbow* _rainbow = nullptr;
    HandPause _pause;
};

// The press loop both the hold and the button tutorial play on an object: from the rest pose
// to the press pose, held for one more rotation, then back to rest as the loop restarts.
engine::Sequence StartPressLoop(engine::Transform* animated, engine::Vector3 position,
                                engine::Vector3 initialRotation, engine::Vector3 secondRotation,
                                float rotDuration);

// The drag loop: press at `from`, carry to `to`, lift, and again from the top.
engine::Sequence StartDragLoop(engine::Transform* hand, engine::Vector3 from, engine::Vector3 to,
                               engine::Vector3 initialRotation, engine::Vector3 secondRotation,
                               float rotDuration, float moveDuration);

}  // namespace Tintwell
