// Plays an authored AnimatorController on its object: keeps the controller's boolean
// parameters, follows its transitions and writes the current clip's transform curves to the
// object and its children once per frame (Tweens stage, after the tweens, so LateUpdate sees
// the animated pose). The birds drive theirs with SetBool; content files author it as a
// component with the controller's path.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Object.h"

namespace engine {

enum class AnimatorUpdateMode : uint8_t { Normal, UnscaledTime };

template <>
struct EnumNames<AnimatorUpdateMode> {
    static constexpr std::array names{"Normal", "UnscaledTime"};
};

class Animator : public Component {
public:
    Animator() { SkipFrameHooks(); }

    // the state machine to play; nothing is animated without one
    AnimatorController* runtimeAnimatorController = nullptr;
    float speed = 1;  // playback rate of every state (values below 0 count as 0)
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;  // scaled game time

    template <class F>
    void Fields(F& f) {
        f("runtimeAnimatorController", runtimeAnimatorController);
        f("speed", speed);
        f("updateMode", updateMode);
    }

    // The id of a parameter name; compute it once and keep it (the birds keep theirs static).
    static constexpr int32_t StringToHash(std::string_view name) {
        return AnimatorParameterId(name);
    }

    // A parameter the controller does not declare is ignored (GetBool gives false), as is any
    // call while there is no controller.
    void SetBool(int32_t id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(int32_t id) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool HasParameter(int32_t id) const;

    // The state playing now; during a cross-fade, the state being left.
    const std::string& currentStateName() const;
    bool IsInState(std::string_view name) const { return currentStateName() == name; }
    bool IsInTransition() const { return _next >= 0; }
    // Time in the current state in clip lengths: 0.5 = halfway through the first play; keeps
    // counting past 1 (loops and held one-shot ends alike).
    float normalizedTime() const;

    // Finds the animated children again and takes their present pose as the rest pose, with
    // the parameters at their defaults and the default state from its start. Binding happens
    // by itself on enable and whenever `runtimeAnimatorController` changes; call this after
    // building the animated children in code.
    void Rebind();

    // Advances by `deltaTime` seconds (before `speed`) and writes the pose. The frame stage
    // calls it for every enabled animator; tests and tools may call it directly.
    void ManualUpdate(float deltaTime);

    // Adds the animators' frame stage (idempotent). RegisterAnimTypes and OnEnable call it.
    static void RegisterStages();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Target {
        Transform* transform = nullptr;  // null when the path named no object
        LifeToken life;
        Vector3 restEuler;  // local Euler angles at binding, each in (-180, 180]
        bool position = false, rotation = false, scale = false;
        Vector3 pos, euler, scl;  // scratch of one write
    };

    bool EnsureBound();
    void Bind();
    void Unbind();
    bool ConditionsHold(const AnimatorController::Transition& t) const;
    void CheckTransitions();
    void Evaluate(int state, double time, std::vector<float>& out) const;
    void Apply();

    const AnimatorController* _bound = nullptr;
    std::vector<Target> _targets;   // per controller target path
    std::vector<float> _rest;       // per channel: the value at binding
    std::vector<float> _from, _to;  // per channel: scratch of one update
    std::vector<uint8_t> _params;   // per parameter
    int _state = -1;
    double _time = 0;  // seconds in _state, after speeds
    int _next = -1;    // state faded into, -1 = none
    double _nextTime = 0;
    float _fadeElapsed = 0, _fadeDuration = 0;
};

// Registers the Animator component and the AnimatorController asset type for content files,
// and the animators' frame stage.
void RegisterAnimTypes();

}  // namespace engine
