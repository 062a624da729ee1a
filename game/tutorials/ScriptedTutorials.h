// Tutorials whose pointer is driven by a script kept in a shared data asset. A level places a
// `TutorialPresenter` with the pointer object and a script; the presenter runs the script's
// Init and MainMethod on its first frame and its UpdateMethod every frame after. Scripts live
// for the whole run and are shared by every scene that names them, so each run sets the fields
// it needs when it starts, and the presenter stops its script when it goes away.
#pragma once

#include <string>

#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/tween/Tween.h"
#include "game/tutorials/Tutorial.h"

namespace Tintwell::Core {
class IDraggable;
}

namespace Tintwell::Core::Tutorial {

class TutorialDelegate : public engine::Asset {
public:
    // Prepares the script's state for this scene.
    virtual void Init() = 0;
    // Starts the pointer `obj`.
    virtual void MainMethod(engine::Transform* obj) = 0;
    // Per-frame work; a finished script does nothing here.
    virtual void UpdateMethod() = 0;
    // The presenter is going away (the level is left or the presenter switched off): drop
    // every tween, subscription and scene reference this run took, so nothing outlives it.
    virtual void Stop() = 0;

protected:
    template <class F>
    void DelegateFields(F& f) {
        f("description", description);
    }

private:
    std::string description;  // a note for the level author; the game never reads it
};

// A hand that shows one drag, from an authored start to an authored end, until the level is won.
class DragTutorial : public TutorialDelegate {
public:
    engine::Vector3 firstPosition;    // world start of the hand
    engine::Vector3 secondPosition;   // world end of the hand
    engine::Vector3 initialRotation;  // Euler degrees, the hand at rest
    engine::Vector3 secondRotation;   // Euler degrees, the press pose
    float moveDuration = 0.8f;        // seconds of the move
    float rotDuration = 0.3f;         // seconds of each rotation

    template <class F>
    void Fields(F& f) {
        DelegateFields(f);
        f("firstPosition", firstPosition);
        f("secondPosition", secondPosition);
        f("initialRotation", initialRotation);
        f("secondRotation", secondRotation);
        f("moveDuration", moveDuration, engine::NonNegative);
        f("rotDuration", rotDuration, engine::NonNegative);
    }

    void Init() override {}
    void MainMethod(engine::Transform* obj) override;
    // Hides the hand while the player holds a shape.
    void UpdateMethod() override;
    void Stop() override;

    engine::Transform* pointer() const { return _obj; }
    engine::Sequence tutorialSequence;

private:
    void StopTutorial();
    void Release();
    engine::Transform* _obj = nullptr;
    bool _subscribed = false;
    HandPause _pause;
};

// A pointer that shows how to mix two colours: it slides from the first shape to the first
// target until that shape arrives there, then from the second shape to the second target,
// then it hides. Meant for a level with exactly two circle shapes.
class ColorMixTutorial : public TutorialDelegate {
public:
    engine::Vector3 firstTarget;   // world point the first shape is dragged to
    engine::Vector3 secondTarget;  // world point the second shape is dragged to
    float duration = 0.9f;         // seconds of one pass of the pointer

    template <class F>
    void Fields(F& f) {
        DelegateFields(f);
        f("firstTarget", firstTarget);
        f("secondTarget", secondTarget);
        f("duration", duration, engine::NonNegative);
    }

    void Init() override;
    void MainMethod(engine::Transform* obj) override;
    void UpdateMethod() override;
    void Stop() override;

    // "first", "second" or "" (finished, or never set up).
    const char* Stage() const;

private:
    using Check = void (ColorMixTutorial::*)();
    void ChangeToSecondObject();
    void CheckFirstObjectDistance();
    void CheckSecondObjectDistance();
    void StopTutorial();
    void Slide(const IDraggable* from, engine::Vector3 to);

    IDraggable* _draggableFirst = nullptr;
    IDraggable* _draggableSecond = nullptr;
    engine::Transform* _tutorialObject = nullptr;
    float _firstRadius = 0;
    float _secondRadius = 0;
    Check _currentUpdateMethod = nullptr;
    bool _setUp = false;  // Init found two circle shapes
    HandPause _pause;
};

class TutorialPresenter : public engine::Component {
public:
    engine::Transform* tutorialObject = nullptr;  // the pointer
    TutorialDelegate* delegate = nullptr;         // the script that drives it

    template <class F>
    void Fields(F& f) {
        f("tutorialObject", tutorialObject, engine::Required);
        f("delegate", delegate, engine::Required);
    }

    void StartTutorial();

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    bool _running = false;
};

}  // namespace Tintwell::Core::Tutorial
