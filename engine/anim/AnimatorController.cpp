/*
 * Validates an authored controller and flattens it into index tables that an animator can play
 * from without comparing state names or curve paths. OnLoaded works in passes that build on each
 * other: parameter ids, state and curve checks, channels, per-state info, then the default state
 * and the transitions, whose names become indices through FindState and FindParameter. The first
 * fault throws and leaves the tables partly filled; a later call starts by clearing them.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Collects the location of a fault as "AnimatorController.states[1].clip.curves[0]" so the
// message reads like the loader's own field messages.
std::string At(const char* list, size_t i, const char* rest = "") {
    return std::string("AnimatorController.") + list + "[" + std::to_string(i) + "]" + rest;
}

}  // namespace

// Searches the derived ids, so it finds nothing until OnLoaded has filled them. The index is
// equally valid in `parameters`, which has the same order.
int AnimatorController::FindParameter(int32_t id) const {
    for (size_t i = 0; i < parameterIds.size(); ++i)
        if (parameterIds[i] == id) return static_cast<int>(i);
    return -1;
}

// Searches the authored states, not a derived table, so it works at any point of loading. The
// duplicate check in OnLoaded makes the first match the only one.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

void AnimatorController::OnLoaded() {
    const std::string file = assetPath().empty() ? "(animator controller)" : assetPath();
    // Throws on every call, so code after a check can rely on the checked condition.
    const auto fail = [&](const std::string& where, const std::string& message) {
        throw LoadError(file + ": " + where + ": " + message);
    };

    // Everything below appends, so a second call without clearing would duplicate entries and
    // misalign the tables with the authored lists.
    targetPaths.clear();
    channels.clear();
    conditions.clear();
    compiled.clear();
    stateInfo.clear();
    parameterIds.clear();

    for (size_t i = 0; i < parameters.size(); ++i) {
        const std::string& name = parameters[i].name;
        if (name.empty()) fail(At("parameters", i, ".name"), "a parameter needs a name");
        const int32_t id = AnimatorParameterId(name);
        // Ids are pushed at the end of each pass, so parameterIds[k] exists for every k below i.
        for (size_t k = 0; k < i; ++k) {
            if (parameters[k].name == name)
                fail(At("parameters", i, ".name"), "parameter \"" + name + "\" is declared twice");
            // Animators look parameters up by id alone, so two names may not share one.
            if (parameterIds[k] == id)
                fail(At("parameters", i, ".name"), "parameter \"" + name +
                                                       "\" has the same id as \"" +
                                                       parameters[k].name + "\"; rename one");
        }
        parameterIds.push_back(id);
    }

    if (states.empty()) fail("AnimatorController.states", "a controller needs at least one state");
    for (size_t i = 0; i < states.size(); ++i) {
        const AnimatorState& s = states[i];
        if (s.name.empty()) fail(At("states", i, ".name"), "a state needs a name");
        for (size_t k = 0; k < i; ++k)
            if (states[k].name == s.name)
                fail(At("states", i, ".name"), "state \"" + s.name + "\" is declared twice");
        // The negated comparison also catches NaN, and isfinite rejects infinity. Zero passes and
        // means the length is derived from the keys further down.
        if (!(s.clip.length >= 0) || !std::isfinite(s.clip.length))
            fail(At("states", i, ".clip.length"), "the length must be a finite number >= 0");
        if (!(s.clip.speed >= 0) || !std::isfinite(s.clip.speed))
            fail(At("states", i, ".clip.speed"), "the speed must be a finite number >= 0");

        for (size_t c = 0; c < s.clip.curves.size(); ++c) {
            const AnimatedCurve& curve = s.clip.curves[c];
            const std::string where =
                At("states", i, (".clip.curves[" + std::to_string(c) + "]").c_str());
            // The length derivation below calls keys.back(), which needs at least one key.
            if (curve.curve.keys.empty()) fail(where + ".keys", "a curve needs at least one key");
            for (size_t k = 0; k < curve.curve.keys.size(); ++k) {
                const Keyframe& key = curve.curve.keys[k];
                const std::string kw = where + ".keys[" + std::to_string(k) + "]";
                if (!std::isfinite(key.time) || !std::isfinite(key.value))
                    fail(kw, "time and value must be finite numbers");
                // Infinite tangents are allowed: they mark a stepped key. NaN is not.
                if (std::isnan(key.inTangent) || std::isnan(key.outTangent))
                    fail(kw, "tangents must be numbers");
                // Strict ascent rejects equal times too, which gives every segment a positive
                // width when the curve is evaluated.
                if (k > 0 && !(key.time > curve.curve.keys[k - 1].time))
                    fail(kw + ".time", "keys must be listed in ascending time");
            }
            // A state's channel table holds a single curve index per channel, so a second curve
            // for the same value would have no place in it.
            for (size_t e = 0; e < c; ++e)
                if (s.clip.curves[e].path == curve.path &&
                    s.clip.curves[e].property == curve.property)
                    fail(where, "the clip animates this value of \"" + curve.path + "\" twice");
        }
    }

    // Channels: every distinct (path, property) of any clip, so the animator can keep one value
    // per channel and cross-fade between clips that animate different things.
    for (const AnimatorState& s : states)
        for (const AnimatedCurve& curve : s.clip.curves) {
            // Paths are shared between properties and states: curves for "Body" y, "Body" z and
            // again "Body" y in another state give one target and two channels.
            int target = -1;
            for (size_t t = 0; t < targetPaths.size(); ++t)
                if (targetPaths[t] == curve.path) target = static_cast<int>(t);
            if (target < 0) {
                target = static_cast<int>(targetPaths.size());
                targetPaths.push_back(curve.path);
            }
            bool known = false;
            for (const Channel& ch : channels)
                known |= ch.target == target && ch.property == curve.property;
            if (!known) channels.push_back({target, curve.property});
        }

    // Needs the complete channel list, because each state's curveOfChannel has one entry per
    // channel of the whole controller, not just of its own clip.
    for (const AnimatorState& s : states) {
        StateInfo info;
        info.loop = s.clip.loop;
        info.speed = s.clip.speed;
        info.length = s.clip.length;
        // Takes the latest last key: curves ending at 0.6 and 1.2 give 1.2. A clip without curves
        // stays at 0, and keys at negative times cannot pull the length below 0.
        if (info.length == 0)
            for (const AnimatedCurve& curve : s.clip.curves)
                info.length = std::max(info.length, curve.curve.keys.back().time);
        // Channels that stay at -1 are not animated by this state; the animator gives them their
        // rest value.
        info.curveOfChannel.assign(channels.size(), -1);
        for (size_t c = 0; c < s.clip.curves.size(); ++c) {
            const AnimatedCurve& curve = s.clip.curves[c];
            for (size_t ch = 0; ch < channels.size(); ++ch)
                if (targetPaths[static_cast<size_t>(channels[ch].target)] == curve.path &&
                    channels[ch].property == curve.property)
                    info.curveOfChannel[ch] = static_cast<int>(c);
        }
        stateInfo.push_back(std::move(info));
    }

    // Index 0 exists because an empty state list was rejected above.
    if (defaultState.empty()) {
        defaultStateIndex = 0;
    } else {
        defaultStateIndex = FindState(defaultState);
        if (defaultStateIndex < 0)
            fail("AnimatorController.defaultState", "unknown state \"" + defaultState + "\"");
    }

    for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        Transition out{};
        if (t.from.empty())
            fail(At("transitions", i, ".from"),
                 "a transition needs a from state (a state name, or \"*\" for any state)");
        // -1 stands for any state here but is also FindState's "not found", so the check that
        // follows compares the authored name again to tell them apart.
        out.from = t.from == AnimatorTransition::AnyState ? -1 : FindState(t.from);
        if (out.from < 0 && t.from != AnimatorTransition::AnyState)
            fail(At("transitions", i, ".from"), "unknown state \"" + t.from + "\"");
        out.to = FindState(t.to);
        if (out.to < 0) fail(At("transitions", i, ".to"), "unknown state \"" + t.to + "\"");
        if (!(t.duration >= 0) || !std::isfinite(t.duration))
            fail(At("transitions", i, ".duration"), "the duration must be a finite number >= 0");
        // An exit time that is not in use is copied unchecked; the animator reads it only when
        // hasExitTime is set.
        if (t.hasExitTime && (!(t.exitTime >= 0) || !std::isfinite(t.exitTime)))
            fail(At("transitions", i, ".exitTime"), "the exit time must be a finite number >= 0");
        // Without either it would fire on every frame and the state could never settle.
        if (t.conditions.empty() && !t.hasExitTime)
            fail(At("transitions", i), "a transition needs a condition or an exit time");
        // Conditions of all transitions share one flat list. If the first transition has two and
        // the second has one, their ranges start at 0 and 2.
        out.firstCondition = static_cast<int>(conditions.size());
        out.conditionCount = static_cast<int>(t.conditions.size());
        for (size_t c = 0; c < t.conditions.size(); ++c) {
            const AnimatorCondition& cond = t.conditions[c];
            const int p = FindParameter(AnimatorParameterId(cond.parameter));
            // An undeclared name can hash to the id of a declared parameter, so the name itself is
            // compared as well.
            if (p < 0 || parameters[static_cast<size_t>(p)].name != cond.parameter)
                fail(At("transitions", i,
                        (".conditions[" + std::to_string(c) + "].parameter").c_str()),
                     "unknown parameter \"" + cond.parameter + "\"");
            conditions.push_back({p, cond.value});
        }
        out.hasExitTime = t.hasExitTime;
        out.exitTime = t.exitTime;
        out.duration = t.duration;
        // Appending in authored order keeps the priority, since the animator takes the first
        // transition that matches.
        compiled.push_back(out);
    }
}

}  // namespace engine
