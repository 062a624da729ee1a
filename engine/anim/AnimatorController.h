// An authored state machine for Animator components: boolean parameters, states that each play
// a clip of transform curves (looping or once), and transitions between states on parameter
// conditions or at the end of a clip. Loaded once per file and shared read-only by every
// Animator that names it; the animators keep their own parameter values and current state.
//
//   {"type": "AnimatorController",
//    "parameters": [{"name": "IsCompleted"}, {"name": "LevelCompleted", "default": false}],
//    "defaultState": "Idle",
//    "states": [{"name": "Idle", "clip": {"loop": true, "curves": [
//                  {"path": "Body", "property": "localPosition.y",
//                   "keys": [{"time": 0, "value": 0}, {"time": 0.6, "value": 0.1},
//                            {"time": 1.2, "value": 0}]}]}}, ...],
//    "transitions": [{"from": "Idle", "to": "Cheer", "duration": 0.1,
//                     "conditions": [{"parameter": "LevelCompleted", "value": true}]}, ...]}
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"

namespace engine {

// The transform values a clip can animate. Rotations are local Euler angles in degrees.
enum class AnimatedProperty : uint8_t {
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalEulerX,
    LocalEulerY,
    LocalEulerZ,
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
};
inline constexpr int AnimatedPropertyCount = 9;

template <>
struct EnumNames<AnimatedProperty> {
    static constexpr std::array names{
        "localPosition.x",    "localPosition.y",    "localPosition.z",
        "localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z",
        "localScale.x",       "localScale.y",       "localScale.z"};
};

// The id of a parameter name, as Animator::StringToHash gives it (32-bit FNV-1a).
constexpr int32_t AnimatorParameterId(std::string_view name) {
    uint32_t h = 2166136261u;
    for (const char c : name) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int32_t>(h);  // modular since C++20
}

struct AnimatorParameter {
    std::string name;           // required; unique within the controller
    bool defaultValue = false;  // value when an animator binds the controller

    template <class F>
    void Fields(F& f) {
        f("name", name);
        f("default", defaultValue);
    }
};

// One curve of a clip: which object (a child path below the animator's object, "" = that
// object itself, "Body/Beak" = a grandchild) and which of its transform values.
struct AnimatedCurve {
    std::string path;  // names of children separated by '/'
    AnimatedProperty property = AnimatedProperty::LocalPositionX;
    AnimationCurve curve;  // authored as "keys", in ascending time

    template <class F>
    void Fields(F& f) {
        f("path", path);
        f("property", property);
        f("keys", curve.keys);
    }
};

struct AnimatorClip {
    bool loop = false;  // true: wraps around; false: plays once and holds its end
    float length = 0;   // seconds; 0 = the time of the last key of any curve
    float speed = 1;    // playback rate of this state (>= 0)
    std::vector<AnimatedCurve> curves;

    template <class F>
    void Fields(F& f) {
        f("loop", loop);
        f("length", length);
        f("speed", speed);
        f("curves", curves);
    }
};

struct AnimatorState {
    std::string name;  // required; unique within the controller
    AnimatorClip clip;

    template <class F>
    void Fields(F& f) {
        f("name", name);
        f("clip", clip);
    }
};

struct AnimatorCondition {
    std::string parameter;  // a parameter of the controller
    bool value = true;      // the value the parameter must have

    template <class F>
    void Fields(F& f) {
        f("parameter", parameter);
        f("value", value);
    }
};

struct AnimatorTransition {
    static constexpr const char* AnyState = "*";

    std::string from;  // a state name, or "*" for any state other than `to`
    std::string to;    // a state name
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;                   // also wait until the clip reached `exitTime`
    float exitTime = 1;                         // in clip lengths (1 = end of the first play)
    float duration = 0;                         // seconds of cross-fade into `to`

    template <class F>
    void Fields(F& f) {
        f("from", from);
        f("to", to);
        f("conditions", conditions);
        f("hasExitTime", hasExitTime);
        f("exitTime", exitTime);
        f("duration", duration);
    }
};

class AnimatorController : public Asset {
public:
    std::vector<AnimatorParameter> parameters;
    std::string defaultState;  // state entered on binding; "" = the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // checked in this order, first match wins

    template <class F>
    void Fields(F& f) {
        f("parameters", parameters);
        f("defaultState", defaultState);
        f("states", states);
        f("transitions", transitions);
    }

    // Checks the authored data and derives the lookup tables below; throws LoadError naming
    // the file and the field at the first fault. The asset database calls it after loading;
    // controllers built in code call it before use.
    void OnLoaded();

    // ---- Derived by OnLoaded (read by Animator) ---------------------------------------------
    struct Channel {
        int target;  // index into targetPaths
        AnimatedProperty property;
    };
    struct Condition {
        int parameter;
        bool value;
    };
    struct Transition {
        int from;  // state index, -1 = any state
        int to;
        int firstCondition, conditionCount;  // range in `conditions`
        bool hasExitTime;
        float exitTime, duration;
    };
    struct StateInfo {
        float length;  // seconds, >= 0
        float speed;   // >= 0
        bool loop;
        std::vector<int> curveOfChannel;  // per channel: curve index in the state's clip, -1
    };
    std::vector<std::string> targetPaths;  // distinct curve paths, in first-use order
    std::vector<Channel> channels;         // distinct (path, property) pairs of all clips
    std::vector<Condition> conditions;
    std::vector<Transition> compiled;   // one per authored transition, same order
    std::vector<StateInfo> stateInfo;   // one per state
    std::vector<int32_t> parameterIds;  // per parameter
    int defaultStateIndex = 0;

    int FindParameter(int32_t id) const;         // -1 when absent
    int FindState(std::string_view name) const;  // -1 when absent
};

}  // namespace engine
