// Internal state of one tween or sequence. The tween manager (TweenManager.cpp) owns every
// core, recycles them through per-kind pools and advances them in the Tweens frame stage; game
// code never touches a core directly but holds Tween handles (Tween.h), which check a serial
// number so that a handle of a finished tween can never reach the core's next use.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/tween/Ease.h"

namespace engine {

// How a looping tween begins each new loop.
enum class LoopType {
    Restart,     // jump back to the start values
    Yoyo,        // play backwards, then forwards again (2 loops = there and back)
    Incremental  // continue from the end: each loop adds the change once more
};
template <>
struct EnumNames<LoopType> {
    static constexpr std::array names{"Restart", "Yoyo", "Incremental"};
};

// How a rotation tween turns towards its target angles.
enum class RotateMode {
    Fast,          // the shortest arc, never more than 180 degrees
    FastBeyond360  // the Euler angles themselves, so (0,0,720) spins twice
};
template <>
struct EnumNames<RotateMode> {
    static constexpr std::array names{"Fast", "FastBeyond360"};
};

namespace tween_detail {

enum class CoreKind : uint8_t { Float, Int, Vector2, Vector3, Vector4, Color, Rotation, Sequence };
inline constexpr int CoreKindCount = 8;

// Where a tween stands within its loops.
struct LoopPos {
    int64_t loop;  // index of the loop being played (0-based)
    float frac;    // 0..1 through that loop, already mirrored for the backward half of a yoyo
};

class Core {
public:
    explicit Core(CoreKind k) : kind(k) {}
    virtual ~Core() = default;
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    const CoreKind kind;
    uint32_t index = 0;   // slot in the manager's table, fixed for the core's life
    uint64_t serial = 0;  // new on every use; handles compare it
    bool alive = false;
    bool nested = false;      // owned and driven by a sequence
    bool started = false;     // start values captured, onStart ran
    bool completing = false;  // inside its completion callbacks
    int createdFrame = 0;     // not advanced in the frame it was made in
    Core* parent = nullptr;   // the owning sequence when nested

    // Settings.
    float duration = 0;
    float delay = 0;
    int loops = 1;  // -1 = endless
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Unset;
    float easeParam = EaseDefault;
    float easePeriod = EaseDefault;
    bool useCurve = false;
    AnimationCurve curve;
    bool unscaled = false;

    // Identity for kill-by-target, and the lives that end the tween silently.
    const void* target = nullptr;
    const GameObject* owner = nullptr;  // object of the animated component (safety)
    LifeToken ownerLife;
    LifeToken link;  // SetLink

    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // Progress.
    double delayElapsed = 0;
    double elapsed = 0;  // seconds since the start, delay excluded
    int64_t lastLoop = 0;

    bool IsSequence() const { return kind == CoreKind::Sequence; }
    bool Infinite() const { return loops < 0; }
    double FullDuration() const {
        return loops < 0 ? std::numeric_limits<double>::infinity()
                         : static_cast<double>(duration) * loops;
    }
    bool LinksAlive() const { return (!ownerLife || ownerLife->alive) && (!link || link->alive); }
    bool Matches(const void* p) const;
    Core* Root() {
        Core* c = this;
        while (c->parent) c = c->parent;
        return c;
    }

    LoopPos Locate(double t) const;
    // The eased share of the change at `frac` (a tween's default ease is OutQuad, a
    // sequence's is Linear).
    float Progress(float frac) const;

    // Brings the tween to `t` seconds after its start (delay excluded): captures the start
    // values the first time, applies the value, then runs onStepComplete/onUpdate.
    // `extraLoops` is the incremental offset handed down by a looping parent sequence.
    void Goto(double t, int64_t extraLoops);

    // Clears settings, callbacks and progress for the next use (keeps allocated capacity).
    virtual void Clear();

protected:
    virtual void Startup() {}
    virtual void Render(LoopPos p, int64_t extraLoops) = 0;
};

// Interpolation of one value type: start + change * k, with the type's own rounding.
inline float Step(float s, float c, float k) {
    return s + c * k;
}
int Step(int s, int c, float k);
inline Vector2 Step(Vector2 s, Vector2 c, float k) {
    return s + c * k;
}
inline Vector3 Step(Vector3 s, Vector3 c, float k) {
    return s + c * k;
}
inline Vector4 Step(Vector4 s, Vector4 c, float k) {
    return s + c * k;
}
inline Color Step(Color s, Color c, float k) {
    return s + c * k;
}
float Snap(float v);
inline int Snap(int v) {
    return v;
}
inline Vector2 Snap(Vector2 v) {
    return {Snap(v.x), Snap(v.y)};
}
inline Vector3 Snap(Vector3 v) {
    return {Snap(v.x), Snap(v.y), Snap(v.z)};
}
inline Vector4 Snap(Vector4 v) {
    return {Snap(v.x), Snap(v.y), Snap(v.z), Snap(v.w)};
}
inline Color Snap(Color v) {
    return v;
}

// A punch: leaves the start, swings `vibrato` half-waves around it with a linearly decaying
// amplitude (swings back past the start scaled by `elasticity`) and ends exactly at the start.
float PunchShape(float k, int vibrato, float elasticity);

template <class T>
struct KindOf;
template <>
struct KindOf<float> {
    static constexpr CoreKind value = CoreKind::Float;
};
template <>
struct KindOf<int> {
    static constexpr CoreKind value = CoreKind::Int;
};
template <>
struct KindOf<Vector2> {
    static constexpr CoreKind value = CoreKind::Vector2;
};
template <>
struct KindOf<Vector3> {
    static constexpr CoreKind value = CoreKind::Vector3;
};
template <>
struct KindOf<Vector4> {
    static constexpr CoreKind value = CoreKind::Vector4;
};
template <>
struct KindOf<Color> {
    static constexpr CoreKind value = CoreKind::Color;
};

// A tween of one value through a getter and a setter.
template <class T>
class ValueCore final : public Core {
public:
    ValueCore() : Core(KindOf<T>::value) {}

    std::function<T()> getter;
    std::function<void(T)> setter;
    T startValue{};
    T endValue{};  // for a punch: the punch itself
    T change{};
    bool fromSet = false;
    bool relative = false;
    bool snapping = false;
    bool punch = false;
    int vibrato = 10;
    float elasticity = 1;

    void Clear() override {
        Core::Clear();
        getter = nullptr;
        setter = nullptr;
        startValue = endValue = change = T{};
        fromSet = relative = snapping = punch = false;
        vibrato = 10;
        elasticity = 1;
    }

protected:
    void Startup() override {
        if (!fromSet) startValue = getter ? getter() : T{};
        if (punch) {
            change = endValue;
            return;
        }
        if (relative) endValue = startValue + endValue;
        change = endValue - startValue;
    }
    void Render(LoopPos p, int64_t extraLoops) override {
        const float k = Progress(p.frac);
        T v;
        if (punch) {
            if constexpr (std::is_same_v<T, int>)
                v = Step(startValue, change, PunchShape(k, vibrato, elasticity));
            else
                v = startValue + change * PunchShape(k, vibrato, elasticity);
        } else {
            const int64_t offset = (loopType == LoopType::Incremental ? p.loop : 0) + extraLoops;
            v = Step(startValue, change, k + static_cast<float>(offset));
        }
        if (snapping) v = Snap(v);
        if (setter) setter(v);
    }
};

// A rotation tween: quaternion getter and setter, target in Euler degrees.
class RotationCore final : public Core {
public:
    RotationCore() : Core(CoreKind::Rotation) {}

    std::function<Quaternion()> getter;
    std::function<void(Quaternion)> setter;
    RotateMode mode = RotateMode::Fast;
    Vector3 endEuler;
    bool fromSet = false;
    bool relative = false;
    Quaternion startRotation;
    Vector3 startEuler;
    // Fast mode: the arc from start to end.
    Vector3 axis{0, 0, 1};
    float angle = 0;  // degrees

    void SetFrom(Vector3 euler) {
        fromSet = true;
        startEuler = euler;
        startRotation = Quaternion::Euler(euler);
    }
    void Clear() override;

protected:
    void Startup() override;
    void Render(LoopPos p, int64_t extraLoops) override;
};

class SequenceCore final : public Core {
public:
    SequenceCore() : Core(CoreKind::Sequence) {}

    struct Child {
        Core* core;
        double start;      // playhead time the child begins (after its own delay)
        double end;        // start + the child's loops
        double lastLocal;  // where the child was last put, -1 = never
    };
    std::vector<Child> children;  // by start time, then insertion order
    double lastInsertStart = 0;   // where Join puts the next child
    double lastPlayhead = 0;

    // Takes `c` in at playhead time `at`; false when `c` cannot be nested here.
    bool Add(Core* c, double at);
    void Shift(double seconds);
    void Clear() override;

protected:
    void Render(LoopPos p, int64_t extraLoops) override;

private:
    double LoopStart(int64_t loop) const;
    double LoopEnd(int64_t loop) const;
    // Moves the playhead from `from` to `to` within one loop, applying the children it crosses
    // in play order (forwards by start time, backwards in reverse).
    void Sweep(double from, double to, int64_t offset);
};

// The manager's side, used by the handles (TweenManager.cpp).
Core* Acquire(CoreKind kind);
// The live core a handle names, or nullptr once it finished, was killed or was recycled.
Core* Resolve(uint32_t index, uint64_t serial);
void Kill(Core* c, bool complete);

}  // namespace tween_detail
}  // namespace engine
