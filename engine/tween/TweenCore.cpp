/*
 * Turns an elapsed time into a loop index and a fraction, eases the fraction and writes the
 * resulting value. Goto drives this: Startup on the first call, then Locate, the kind's own
 * Render, and the step and update callbacks. A rotation renders by turning its start quaternion; a
 * sequence renders by sweeping a playhead over its children and calling Goto on those it meets. A
 * callback may kill the tween, so alive is tested again before the next stage.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>

namespace engine::tween_detail {

bool Core::Matches(const void* p) const {
    if (target == p || owner == p) return true;
    if (IsSequence())
        for (const auto& ch : static_cast<const SequenceCore*>(this)->children)
            if (ch.core->Matches(p)) return true;
    return false;
}

LoopPos Core::Locate(double t) const {
    LoopPos p{0, 1};
    if (duration <= 0) {
        // Zero length: always at the end of the last loop (or of the first, when endless).
        p.loop = loops < 0 ? 0 : loops - 1;
    } else if (loops >= 0 && t >= FullDuration()) {
        // Dividing here would give loop `loops` at fraction 0. With duration 2 and 3 loops, t = 6
        // yields loop 2, fraction 1, while t = 5 falls through to q = 2.5, so loop 2, fraction
        // 0.5.
        p.loop = loops - 1;
    } else {
        // Capped so that an absurd elapsed time cannot overflow the integer conversion.
        const double q = std::min(std::max(t, 0.0) / duration, 1e15);
        const double whole = std::floor(q);
        p.loop = static_cast<int64_t>(whole);
        p.frac = static_cast<float>(q - whole);
    }
    // Odd loops run backwards: two yoyo loops finish at loop 1 with fraction 1, mirrored to 0, the
    // start value.
    if (loopType == LoopType::Yoyo && (p.loop & 1)) p.frac = 1 - p.frac;
    return p;
}

float Core::Progress(float frac) const {
    if (useCurve) return curve.Evaluate(frac);
    const Ease e = ease == Ease::Unset && IsSequence() ? Ease::Linear : ease;
    return EvaluateEase(e, frac, easeParam, easePeriod);
}

void Core::Goto(double t, int64_t extraLoops) {
    if (!started) {
        // Set first, so a Goto reached from inside Startup or onStart does not capture the start
        // values again.
        started = true;
        Startup();
        if (onStart) {
            auto fn = std::move(onStart);
            fn();
            if (!alive) return;
        }
    }
    const LoopPos p = Locate(t);
    // Must run before lastLoop is updated: a sequence compares the two to notice that it entered
    // another loop.
    Render(p, extraLoops);
    if (!alive) return;
    if (p.loop > lastLoop) {
        lastLoop = p.loop;
        if (onStepComplete) onStepComplete();
        if (!alive) return;
    }
    if (onUpdate) {
        // Moved out for the call so a callback that replaces it cannot destroy the running one.
        auto fn = std::move(onUpdate);
        fn();
        if (!onUpdate) onUpdate = std::move(fn);
    }
}

// The serial stays as it was; Resolve also requires alive, so old handles find nothing, and
// Acquire then hands out a new serial.
void Core::Clear() {
    alive = nested = started = completing = false;
    parent = nullptr;
    duration = delay = 0;
    loops = 1;
    loopType = LoopType::Restart;
    ease = Ease::Unset;
    easeParam = easePeriod = EaseDefault;
    useCurve = false;
    curve.keys.clear();
    unscaled = false;
    target = nullptr;
    owner = nullptr;
    ownerLife.reset();
    link.reset();
    onStart = onUpdate = onStepComplete = onComplete = onKill = nullptr;
    delayElapsed = elapsed = 0;
    lastLoop = 0;
}

int Step(int s, int c, float k) {
    const double v = std::round(static_cast<double>(s) + static_cast<double>(c) * k);
    // Clamped: an overshooting ease must not push the conversion out of range.
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(v, lo, hi));
}

float Snap(float v) {
    return std::round(v);
}

// With vibrato 2 and elasticity 0.5, k = 0.25 gives 1 * 0.75 = 0.75 and k = 0.75 gives -1 * 0.5 *
// 0.25 = -0.125.
float PunchShape(float k, int vibrato, float elasticity) {
    if (vibrato < 1) vibrato = 1;
    const float wave = std::sin(Pi * static_cast<float>(vibrato) * k);
    return (1 - Clamp01(k)) * (wave < 0 ? wave * elasticity : wave);
}

// ---- Rotation ----------------------------------------------------------------------------

void RotationCore::Clear() {
    Core::Clear();
    getter = nullptr;
    setter = nullptr;
    mode = RotateMode::Fast;
    endEuler = {};
    fromSet = relative = false;
    startRotation = {};
    startEuler = {};
    axis = {0, 0, 1};
    angle = 0;
}

void RotationCore::Startup() {
    if (!fromSet) {
        startRotation = getter ? getter() : Quaternion{};
        startEuler = startRotation.EulerAngles();
    }
    // Overwrites endEuler with the sum, so a second run would add the start twice; Goto's started
    // flag prevents that.
    if (relative) endEuler = startEuler + endEuler;
    if (mode != RotateMode::Fast) return;
    // The arc that turns the start into the end, taken the short way round.
    Quaternion d = (Quaternion::Euler(endEuler) * startRotation.Inverse()).Normalized();
    // q and -q are the same rotation, and w >= 0 picks the arc of at most 180 degrees. A 270
    // degree turn about z has w = -0.707, z = 0.707; negated, it becomes 90 degrees about -z.
    if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};
    const float halfSin = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Without a turn there is no axis, and the division below would be by nearly zero.
    if (halfSin < 1e-7f) {
        angle = 0;
        return;
    }
    axis = Vector3{d.x, d.y, d.z} / halfSin;
    angle = 2 * std::atan2(halfSin, d.w) * Rad2Deg;
}

void RotationCore::Render(LoopPos p, int64_t extraLoops) {
    const float k =
        Progress(p.frac) +
        static_cast<float>((loopType == LoopType::Incremental ? p.loop : 0) + extraLoops);
    Quaternion q;
    if (mode == RotateMode::Fast)
        q = Quaternion::AngleAxis(angle * k, axis) * startRotation;
    else
        q = Quaternion::Euler(startEuler + (endEuler - startEuler) * k);
    if (setter) setter(q);
}

// ---- Sequence ----------------------------------------------------------------------------

bool SequenceCore::Add(Core* c, double at) {
    if (!c || !c->alive || c->nested || c == this) return false;
    for (Core* p = parent; p; p = p->parent)
        if (p == c) return false;  // a sequence cannot hold its own ancestor
    c->nested = true;
    c->parent = this;
    // An endless child would have an infinite end and stretch the sequence's duration to infinity.
    if (c->loops < 0) c->loops = 1;
    // Fixed at this point: later changes to the child's delay, loops or duration do not move it.
    // Added at 2 with delay 0.5, duration 1 and 2 loops, it spans 2.5 to 4.5.
    const double start = at + c->delay;
    const double end = start + c->FullDuration();
    auto it = std::upper_bound(children.begin(), children.end(), start,
                               [](double s, const Child& ch) { return s < ch.start; });
    children.insert(it, Child{c, start, end, -1});
    lastInsertStart = at;
    duration = static_cast<float>(std::max<double>(duration, end));
    return true;
}

void SequenceCore::Shift(double seconds) {
    for (auto& ch : children) {
        ch.start += seconds;
        ch.end += seconds;
    }
    lastInsertStart += seconds;
    duration = static_cast<float>(duration + seconds);
}

void SequenceCore::Clear() {
    Core::Clear();
    children.clear();
    lastInsertStart = 0;
    lastPlayhead = 0;
}

double SequenceCore::LoopStart(int64_t loop) const {
    return loopType == LoopType::Yoyo && (loop & 1) ? duration : 0.0;
}
double SequenceCore::LoopEnd(int64_t loop) const {
    return loopType == LoopType::Yoyo && (loop & 1) ? 0.0 : duration;
}

void SequenceCore::Render(LoopPos p, int64_t extraLoops) {
    // An overshooting ease is clamped, so the playhead stays within the children's time span.
    const double playhead = std::clamp<double>(Progress(p.frac), 0.0, 1.0) * duration;
    const auto offsetOf = [&](int64_t loop) {
        return (loopType == LoopType::Incremental ? loop : 0) + extraLoops;
    };
    if (p.loop == lastLoop) {
        Sweep(lastPlayhead, playhead, offsetOf(p.loop));
    } else {
        // Finish the loop we were in, then begin the new one as the loop type says. Loops
        // skipped whole by a long frame leave nothing to see and are not played.
        Sweep(lastPlayhead, LoopEnd(lastLoop), offsetOf(lastLoop));
        if (!alive) return;
        if (loopType == LoopType::Restart) Sweep(duration, 0, offsetOf(p.loop));  // rewind
        if (!alive) return;
        Sweep(LoopStart(p.loop), playhead, offsetOf(p.loop));
    }
    lastPlayhead = playhead;
}

void SequenceCore::Sweep(double from, double to, int64_t offset) {
    const auto visit = [&](Child& ch, bool forward) {
        Core* c = ch.core;
        // Kill ignores nested cores, hence the call on the root.
        if (!c->LinksAlive()) {
            // A part lost its object: the whole sequence ends, as a linked tween would.
            tween_detail::Kill(Root(), false);
            return false;
        }
        const double len = ch.end - ch.start;
        const double local = std::clamp(to - ch.start, 0.0, len);
        // Goto would run Startup and onStart for a child the playhead has not reached yet.
        if (!c->started && !forward) return true;  // nothing to rewind before it ever played
        const double before = ch.lastLocal;
        ch.lastLocal = local;
        c->Goto(local, offset);
        if (!alive) return false;
        // Raised on reaching the end going forwards, not when already there. The initial lastLocal
        // of -1 lets a zero-length child qualify too.
        if (forward && local >= len && before < len && c->onComplete) {
            c->onComplete();
            if (!alive) return false;
        }
        return true;
    };
    if (to >= from) {
        for (size_t i = 0; i < children.size(); ++i) {
            Child& ch = children[i];
            if (ch.end < from || ch.start > to) continue;
            if (!visit(ch, true)) return;
        }
    } else {
        for (size_t i = children.size(); i-- > 0;) {
            Child& ch = children[i];
            if (ch.start > from || ch.end < to) continue;
            if (!visit(ch, false)) return;
        }
    }
}

}  // namespace engine::tween_detail
