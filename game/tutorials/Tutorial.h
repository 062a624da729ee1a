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

namespace Tintwell {

// Marks the collider of the place where a `Tutorial` wants a shape dropped.
class TutorialPosition : public engine::Component {
public:
    template <class F>
    void Fields(F&) {}
};

// What the two world-hand tutorials share: the hand, its chain, and the one way they end.
class HandTutorialBase : public engine::Component {
public:
    engine::Transform* hand =
        nullptr;                      // = none // the pointer's object; chained tutorials share it
    engine::Vector3 initialRotation;  // Euler degrees, the hand at rest
    engine::Vector3 secondRotation;   // Euler degrees, the press pose
    float rotDuration = 0.3f;         // = 0.3 // seconds of each rotation

    // Ends the tutorial: kills the loop, hides the hand and destroys this object at the end of
    // the frame. Only the finished gesture chains on (FinishByGesture); a win or a scene
    // unload never switches the next tutorial on over a board that is done.
    void StopTutorial();
    void OpenNextTutorial();
    bool stopped() const { return _stopped; }
    engine::Vector3 firstPosition;  // where the hand starts, taken on the first frame
    engine::Sequence tutorialSequence;

protected:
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
    Tutorial* nextTutorial = nullptr;               // = none // switched on when this one is done
    engine::Transform* initialTransform = nullptr;  // start of the shown drag
    float moveDuration = 0.8f;                      // = 0.8 // seconds of the hand's move
    engine::LayerMask vennLayerMask;                // where a press must hit a shape
    engine::LayerMask tutorialPosLayerMask;         // where a release must hit the marker

    template <class F>
    void Fields(F& f) {
        f("nextTutorial", nextTutorial);
        f("hand", hand, engine::Required);
        f("initialTransform", initialTransform, engine::Required);
        f("initialRotation", initialRotation);
        f("secondRotation", secondRotation);
        f("moveDuration", moveDuration, engine::NonNegative);
        f("rotDuration", rotDuration, engine::NonNegative);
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
};

class HoldTutorial : public HandTutorialBase {
public:
    Tutorial* nextTutorial = nullptr;  // = none // switched on when this one is done

    template <class F>
    void Fields(F& f) {
        f("nextTutorial", nextTutorial);
        f("hand", hand, engine::Required);
        f("initialRotation", initialRotation);
        f("secondRotation", secondRotation);
        f("rotDuration", rotDuration, engine::NonNegative);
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

// The press loop both the hold and the button tutorial play on an object: from the rest pose
// to the press pose, held for one more rotation, then back to rest as the loop restarts.
engine::Sequence StartPressLoop(engine::Transform* animated, engine::Vector3 position,
                                engine::Vector3 initialRotation, engine::Vector3 secondRotation,
                                float rotDuration);

}  // namespace Tintwell
