// The tweening library's entry points: start a tween of any value through a getter and a
// setter, or of a transform (move, scale, rotate, punch), build sequences, and kill tweens by
// target. Tweens advance in the Tweens stage of every frame (after routines, before
// LateUpdate); a tween made during a frame is first advanced in the next one, and completion
// callbacks may start or kill tweens freely. Game code and the UI widgets call these.
//
//   Tweens::DOScale(t, Vector3::Zero(), 0.4f)->SetEase(Ease::InBack)->SetLink(go)
//       ->OnComplete([go] { Destroy(go); });
//   Sequence s = Tweens::Sequence()->Append(a)->Join(b)->AppendInterval(0.2f)->SetLoops(-1);
//
// Tweens made for a component (the transform shortcuts, and To(component, ...)) target that
// component and die silently with its object; tweens of plain getters and setters should be
// given SetLink when the setter touches a scene object.
#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {

template <class T>
using TweenGetter = std::function<T()>;
template <class T>
using TweenSetter = std::function<void(T)>;

template <class T>
concept TweenValue =
    std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, Vector2> ||
    std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4> || std::is_same_v<T, Color>;

class Tweens {
public:
    // The easing used when a tween sets none.
    static constexpr Ease DefaultEase = Ease::OutQuad;

    // ---- Values through a getter and a setter ------------------------------------------
    // The start value is read from `getter` when the tween starts (after its delay).
    template <TweenValue T>
    static Tweener<T> To(std::type_identity_t<TweenGetter<T>> getter,
                         std::type_identity_t<TweenSetter<T>> setter, T endValue, float duration) {
        return Tweener<T>(
            MakeValue<T>(std::move(getter), std::move(setter), endValue, duration, nullptr));
    }
    // The same for a value of `target`: the tween targets it (Kill(target)) and dies silently
    // with its object. The UI widgets build their fill, slider and colour tweens on this.
    template <TweenValue T>
    static Tweener<T> To(const Component* target, std::type_identity_t<TweenGetter<T>> getter,
                         std::type_identity_t<TweenSetter<T>> setter, T endValue, float duration) {
        return Tweener<T>(
            MakeValue<T>(std::move(getter), std::move(setter), endValue, duration, target));
    }
    // A rotation through a getter and a setter, towards Euler angles in degrees.
    static Tweener<Quaternion> ToRotation(TweenGetter<Quaternion> getter,
                                          TweenSetter<Quaternion> setter, Vector3 endEuler,
                                          float duration, RotateMode mode = RotateMode::Fast,
                                          const Component* target = nullptr);

    // An integer counted from `from` to `to`; `write` receives the text of each new value as
    // `format` makes it (plain decimal digits when empty). The first value is written at once.
    // Labels pass their locale's grouping ("1,234") as `format`.
    static Tweener<int> Counter(int from, int to, float duration,
                                std::function<void(const std::string&)> write,
                                std::function<std::string(int)> format = {});

    // ---- Transforms ----------------------------------------------------------------------
    static Tweener<Vector3> DOMove(Transform* t, Vector3 endValue, float duration,
                                   bool snapping = false);
    static Tweener<Vector3> DOLocalMove(Transform* t, Vector3 endValue, float duration,
                                        bool snapping = false);
    static Tweener<Vector3> DOScale(Transform* t, Vector3 endValue, float duration);
    static Tweener<Vector3> DOScale(Transform* t, float endValue, float duration);
    // World rotation / local rotation towards Euler angles in degrees.
    static Tweener<Quaternion> DORotate(Transform* t, Vector3 endEuler, float duration,
                                        RotateMode mode = RotateMode::Fast);
    static Tweener<Quaternion> DOLocalRotate(Transform* t, Vector3 endEuler, float duration,
                                             RotateMode mode = RotateMode::Fast);
    // Swings the local scale / local position towards start + punch and back, `vibrato`
    // half-swings in all, ending where it began. Linear in time unless eased.
    static Tweener<Vector3> DOPunchScale(Transform* t, Vector3 punch, float duration,
                                         int vibrato = 10, float elasticity = 1);
    static Tweener<Vector3> DOPunchPosition(Transform* t, Vector3 punch, float duration,
                                            int vibrato = 10, float elasticity = 1,
                                            bool snapping = false);

    // ---- Sequences -------------------------------------------------------------------------
    static engine::Sequence Sequence();

    // ---- Every live tween --------------------------------------------------------------------
    // Kills each top-level tween whose target is `target`, that animates a component of the
    // object `target`, or a sequence holding such a tween; returns how many were killed.
    static int Kill(const void* target, bool complete = false);
    static void KillAll(bool complete = false);
    static bool IsTweening(const void* target);
    // Top-level tweens and sequences alive now.
    static int ActiveCount();

private:
    template <class T>
    static tween_detail::Core* MakeValue(TweenGetter<T> getter, TweenSetter<T> setter, T endValue,
                                         float duration, const Component* target) {
        auto* c = static_cast<tween_detail::ValueCore<T>*>(
            tween_detail::Acquire(tween_detail::KindOf<T>::value));
        c->getter = std::move(getter);
        c->setter = std::move(setter);
        c->endValue = endValue;
        c->duration = duration > 0 ? duration : 0;
        c->ease = DefaultEase;
        SetOwner(c, target);
        return c;
    }
    static void SetOwner(tween_detail::Core* c, const Component* target);
};

}  // namespace engine
