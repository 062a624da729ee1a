// Handles to running tweens and sequences. A handle is a small value (copy it freely, store it
// in a component); every call on it checks that its tween is still the one it was made for, so
// a handle of a finished or killed tween does nothing and reports IsActive() == false, even
// after the manager reused the memory for another tween. Settings read as a chain:
//   Tween t = Tweens::DOScale(tr, Vector3::One(), 0.3f)->SetEase(Ease::OutBack)->SetDelay(0.1f);
// (`->` and `.` do the same on a handle). Configure a tween in the frame you create it.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/tween/TweenCore.h"

namespace engine {

class Tween;

// What every handle can do, whatever it animates.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(const tween_detail::Core* c)
        : _index(c ? c->index : 0), _serial(c ? c->serial : 0) {}

    // True while the tween exists: from creation until it completes or is killed.
    bool IsActive() const { return Live() != nullptr; }
    // Ends the tween. With `complete` it first jumps to its end values and runs its
    // completion callbacks (an endless loop cannot complete: it is only killed). A tween
    // nested in a sequence belongs to the sequence and is not killed on its own.
    void Kill(bool complete = false) const {
        if (auto* c = Live()) tween_detail::Kill(c, complete);
    }
    // Seconds of one loop (includeLoops = false) or of all loops; infinity for endless loops;
    // 0 for a dead handle.
    double Duration(bool includeLoops = true) const {
        const auto* c = Live();
        return !c ? 0.0 : (includeLoops ? c->FullDuration() : static_cast<double>(c->duration));
    }

    // A handle refers to a tween (that may have ended since) unless it is empty.
    explicit operator bool() const { return _serial != 0; }
    bool operator==(const TweenHandle& o) const {
        return _index == o._index && _serial == o._serial;
    }

    // The handle's identity, for the library's own code.
    uint32_t index() const { return _index; }
    uint64_t serial() const { return _serial; }

protected:
    tween_detail::Core* Live() const { return tween_detail::Resolve(_index, _serial); }

private:
    uint32_t _index = 0;
    uint64_t _serial = 0;  // 0 = empty
};

// The chained settings, returning the handle's own type so a chain keeps its type.
template <class Self>
class TweenSettings : public TweenHandle {
public:
    using TweenHandle::TweenHandle;
    TweenSettings() = default;
    TweenSettings(const TweenHandle& h) : TweenHandle(h) {}  // NOLINT: any handle converts

    Self* operator->() { return static_cast<Self*>(this); }

    // Unset gives the library default (OutQuad; Linear for sequences).
    Self SetEase(Ease e, float overshootOrAmplitude = EaseDefault,
                 float period = EaseDefault) const {
        if (auto* c = Live()) {
            c->ease = e;
            c->useCurve = false;
            c->easeParam = overshootOrAmplitude;
            c->easePeriod = period;
        }
        return self();
    }
    // Eases with a curve over 0..1 (its value at 0 is the start, at 1 the end).
    Self SetEase(const AnimationCurve& curve) const {
        if (auto* c = Live()) {
            c->curve = curve;
            c->useCurve = true;
        }
        return self();
    }
    // Seconds before the tween starts; its start values are read when the delay is over.
    Self SetDelay(float seconds) const {
        if (auto* c = Live()) c->delay = seconds > 0 ? seconds : 0;
        return self();
    }
    // `count` loops in all (-1 = endless; 0 counts as 1).
    Self SetLoops(int count, LoopType type = LoopType::Restart) const {
        if (auto* c = Live()) {
            c->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
            c->loopType = type;
        }
        return self();
    }
    // The tween dies with `object` (killed without completion when it is destroyed).
    Self SetLink(const GameObject* object) const {
        if (auto* c = Live()) c->link = object ? object->GetLifeToken() : LifeToken{};
        return self();
    }
    // Any pointer that Tweens::Kill(target) and Tweens::IsTweening(target) look for.
    Self SetTarget(const void* target) const {
        if (auto* c = Live()) c->target = target;
        return self();
    }
    // Runs on real time, unaffected by Time::timeScale (a pause menu at time scale 0).
    Self SetUnscaledTime(bool unscaled = true) const {
        if (auto* c = Live()) c->unscaled = unscaled;
        return self();
    }
    // When the delay is over, before the first value is applied.
    Self OnStart(std::function<void()> fn) const { return Set(&tween_detail::Core::onStart, fn); }
    // After every update that applied a value.
    Self OnUpdate(std::function<void()> fn) const { return Set(&tween_detail::Core::onUpdate, fn); }
    // At the end of every loop.
    Self OnStepComplete(std::function<void()> fn) const {
        return Set(&tween_detail::Core::onStepComplete, fn);
    }
    // Once, when the last loop ends (or on Kill(true)); never for a plain Kill().
    Self OnComplete(std::function<void()> fn) const {
        return Set(&tween_detail::Core::onComplete, fn);
    }
    // When the tween dies for any reason (completed, killed, its link destroyed).
    Self OnKill(std::function<void()> fn) const { return Set(&tween_detail::Core::onKill, fn); }

protected:
    Self self() const { return Self(static_cast<const TweenHandle&>(*this)); }

private:
    Self Set(std::function<void()> tween_detail::Core::*slot, std::function<void()>& fn) const {
        if (auto* c = Live()) c->*slot = std::move(fn);
        return self();
    }
};

// Any tween or sequence, when its value type does not matter (sequence parts, stored handles).
class Tween : public TweenSettings<Tween> {
public:
    using TweenSettings<Tween>::TweenSettings;
    Tween() = default;
};

// What From() takes: the value type itself, except Euler degrees for rotations.
template <class T>
struct TweenInput {
    using type = T;
};
template <>
struct TweenInput<Quaternion> {
    using type = Vector3;
};

// A tween of one value of type T (float, int, Vector2/3/4, Color; Quaternion for rotations).
template <class T>
class Tweener : public TweenSettings<Tweener<T>> {
    using Base = TweenSettings<Tweener<T>>;
    using Input = typename TweenInput<T>::type;
    using CoreType = std::conditional_t<std::is_same_v<T, Quaternion>, tween_detail::RotationCore,
                                        tween_detail::ValueCore<T>>;

public:
    using Base::Base;
    Tweener() = default;

    // Starts from `value` instead of the current value; with `setImmediately` the value is
    // applied at once, before any delay.
    Tweener From(Input value, bool setImmediately = true) const {
        if (auto* c = Core()) {
            if constexpr (std::is_same_v<T, Quaternion>) {
                c->SetFrom(value);
                if (setImmediately && c->setter) c->setter(c->startRotation);
            } else {
                c->fromSet = true;
                c->startValue = value;
                if (setImmediately && c->setter) c->setter(value);
            }
        }
        return *this;
    }
    // Swaps the ends: jumps to the given end value at once and tweens back to the current one.
    Tweener From() const {
        if (auto* c = Core()) {
            if constexpr (std::is_same_v<T, Quaternion>) {
                const Vector3 current = c->getter ? c->getter().EulerAngles() : Vector3{};
                c->SetFrom(c->endEuler);
                c->endEuler = current;
                c->relative = false;
                if (c->setter) c->setter(c->startRotation);
            } else if (c->getter) {
                const T current = c->getter();
                const T from = c->relative ? current + c->endValue : c->endValue;
                c->relative = false;
                c->fromSet = true;
                c->startValue = from;
                c->endValue = current;
                if (c->setter) c->setter(from);
            }
        }
        return *this;
    }
    // The end value is read as an offset from the start value.
    Tweener SetRelative(bool relative = true) const {
        if (auto* c = Core()) c->relative = relative;
        return *this;
    }

private:
    CoreType* Core() const { return static_cast<CoreType*>(this->Live()); }
};

// A timeline of tweens. The sequence owns what it holds: nested tweens play when the sequence
// plays them, die with it, and are not killed on their own. Nested delays shift the part
// within the sequence; nested endless loops play once.
class Sequence : public TweenSettings<Sequence> {
public:
    using TweenSettings<Sequence>::TweenSettings;
    Sequence() = default;

    // At the end of the sequence so far.
    Sequence Append(const Tween& t) const;
    // At the start of the part appended, joined or inserted last (0 for the first).
    Sequence Join(const Tween& t) const;
    // At `atPosition` seconds; the sequence grows to hold it.
    Sequence Insert(float atPosition, const Tween& t) const;
    // An empty stretch at the end / at the start (which moves everything later).
    Sequence AppendInterval(float seconds) const;
    Sequence PrependInterval(float seconds) const;

private:
    tween_detail::SequenceCore* Core() const {
        return static_cast<tween_detail::SequenceCore*>(Live());
    }
};

}  // namespace engine
