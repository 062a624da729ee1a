/*
 * Builds tweens and sequences on pooled cores and returns handles to them. Each factory acquires a
 * core, stores a getter, a setter and the target, and leaves the start value to be read when the
 * tween first plays, unless From supplies it. The manager does not advance a core in the frame it
 * was made in, which leaves time for further settings. The sequence methods resolve both handles
 * and pass a position to SequenceCore::Add, which takes the part over.
 */
#include "engine/tween/Tweens.h"

#include <memory>

#include "engine/core/Transform.h"

namespace engine {

using tween_detail::Core;
using tween_detail::CoreKind;

// The component and its game object both become keys for Matches, so killing by either one finds
// the tween. The life token makes LinksAlive fail once the object is gone; without a game object
// there is no token and that test passes.
void Tweens::SetOwner(Core* c, const Component* target) {
    if (!target) return;
    c->target = target;
    if (const GameObject* go = target->gameObject()) {
        c->owner = go;
        c->ownerLife = go->GetLifeToken();
    }
}

Tweener<Quaternion> Tweens::ToRotation(TweenGetter<Quaternion> getter,
                                       TweenSetter<Quaternion> setter, Vector3 endEuler,
                                       float duration, RotateMode mode, const Component* target) {
    // The cast relies on Make creating a RotationCore for this kind.
    auto* c = static_cast<tween_detail::RotationCore*>(tween_detail::Acquire(CoreKind::Rotation));
    c->getter = std::move(getter);
    c->setter = std::move(setter);
    c->endEuler = endEuler;
    c->mode = mode;
    // Negative and NaN durations become 0, which Locate treats as already at the end.
    c->duration = duration > 0 ? duration : 0;
    c->ease = DefaultEase;
    SetOwner(c, target);
    return Tweener<Quaternion>(c);
}

Tweener<int> Tweens::Counter(int from, int to, float duration,
                             std::function<void(const std::string&)> write,
                             std::function<std::string(int)> format) {
    // The label is written only when the shown number changes; formatting a short number
    // fits the string's inline buffer, so counting does not allocate.
    struct Label {
        std::function<void(const std::string&)> write;
        std::function<std::string(int)> format;
        // Needed because shown starts at 0: without the flag, a first value of 0 would never be
        // written.
        bool written = false;
        int shown = 0;
        void operator()(int v) {
            if (written && v == shown) return;
            written = true;
            shown = v;
            if (write) write(format ? format(v) : std::to_string(v));
        }
    };
    // Shared, because copies of the setter must see the same last shown number.
    auto label = std::make_shared<Label>(Label{std::move(write), std::move(format)});
    // There is no getter, so Startup would begin at 0; From gives the real start.
    auto* c = MakeValue<int>(
        nullptr, [label](int v) { (*label)(v); }, to, duration, nullptr);
    return Tweener<int>(c).From(from);
}

namespace {
// Unchecked cast, valid just for cores made with MakeValue<Vector3>.
tween_detail::ValueCore<Vector3>* AsVector(Core* c) {
    return static_cast<tween_detail::ValueCore<Vector3>*>(c);
}
}  // namespace

Tweener<Vector3> Tweens::DOMove(Transform* t, Vector3 endValue, float duration, bool snapping) {
    if (!t) return {};
    auto* c =
        AsVector(MakeValue<Vector3>([t] { return t->position(); },
                                    [t](Vector3 v) { t->SetPosition(v); }, endValue, duration, t));
    // Each written component is rounded, the last one included: an end value of 2.5 lands on 3.
    c->snapping = snapping;
    return Tweener<Vector3>(c);
}

Tweener<Vector3> Tweens::DOLocalMove(Transform* t, Vector3 endValue, float duration,
                                     bool snapping) {
    if (!t) return {};
    auto* c = AsVector(MakeValue<Vector3>([t] { return t->localPosition(); },
                                          [t](Vector3 v) { t->SetLocalPosition(v); }, endValue,
                                          duration, t));
    c->snapping = snapping;
    return Tweener<Vector3>(c);
}

Tweener<Vector3> Tweens::DOScale(Transform* t, Vector3 endValue, float duration) {
    if (!t) return {};
    return Tweener<Vector3>(MakeValue<Vector3>([t] { return t->localScale(); },
                                               [t](Vector3 v) { t->SetLocalScale(v); }, endValue,
                                               duration, t));
}

Tweener<Vector3> Tweens::DOScale(Transform* t, float endValue, float duration) {
    return DOScale(t, Vector3{endValue, endValue, endValue}, duration);
}

Tweener<Quaternion> Tweens::DORotate(Transform* t, Vector3 endEuler, float duration,
                                     RotateMode mode) {
    if (!t) return {};
    // The lambdas keep the bare pointer. Passing t as target also stores its game object's life
    // token, which Advance checks before it calls them.
    return ToRotation([t] { return t->rotation(); }, [t](Quaternion q) { t->SetRotation(q); },
                      endEuler, duration, mode, t);
}

Tweener<Quaternion> Tweens::DOLocalRotate(Transform* t, Vector3 endEuler, float duration,
                                          RotateMode mode) {
    if (!t) return {};
    return ToRotation([t] { return t->localRotation(); },
                      [t](Quaternion q) { t->SetLocalRotation(q); }, endEuler, duration, mode, t);
}

Tweener<Vector3> Tweens::DOPunchScale(Transform* t, Vector3 punch, float duration, int vibrato,
                                      float elasticity) {
    if (!t) return {};
    auto* c =
        AsVector(MakeValue<Vector3>([t] { return t->localScale(); },
                                    [t](Vector3 v) { t->SetLocalScale(v); }, punch, duration, t));
    // The end value now means the swing itself: Startup copies it to change without subtracting
    // the start. A punch of 0.2 on scale 1 with vibrato 1 shows 1.1 halfway (0.2 * 1 * 0.5).
    c->punch = true;
    c->vibrato = vibrato;
    c->elasticity = Clamp01(elasticity);
    // PunchShape does its own shaping and expects plain time; another ease would space the swings
    // unevenly.
    c->ease = Ease::Linear;
    return Tweener<Vector3>(c);
}

Tweener<Vector3> Tweens::DOPunchPosition(Transform* t, Vector3 punch, float duration, int vibrato,
                                         float elasticity, bool snapping) {
    if (!t) return {};
    auto* c = AsVector(MakeValue<Vector3>([t] { return t->localPosition(); },
                                          [t](Vector3 v) { t->SetLocalPosition(v); }, punch,
                                          duration, t));
    c->punch = true;
    c->vibrato = vibrato;
    c->elasticity = Clamp01(elasticity);
    // The resting value is rounded as well, so a start of 1.3 ends at 1.
    c->snapping = snapping;
    c->ease = Ease::Linear;
    return Tweener<Vector3>(c);
}

engine::Sequence Tweens::Sequence() {
    return engine::Sequence(tween_detail::Acquire(CoreKind::Sequence));
}

// ---- Sequence building ---------------------------------------------------------------------

namespace {
// Gives nullptr for a finished or killed tween, which Add refuses, so the sequence stays
// unchanged.
Core* Part(const Tween& t) {
    return tween_detail::Resolve(t.index(), t.serial());
}
}  // namespace

Sequence Sequence::Append(const Tween& t) const {
    // The part's own delay comes on top: after 1 second of content, a part with delay 0.5 begins
    // at 1.5.
    if (auto* s = Core()) s->Add(Part(t), s->duration);
    return *this;
}

Sequence Sequence::Join(const Tween& t) const {
    // lastInsertStart excludes the previous part's delay, so both parts count their delays from
    // the same moment.
    if (auto* s = Core()) s->Add(Part(t), s->lastInsertStart);
    return *this;
}

Sequence Sequence::Insert(float atPosition, const Tween& t) const {
    // Also moves lastInsertStart, so a following Join lines up with this part, while Append still
    // goes to the end.
    if (auto* s = Core()) s->Add(Part(t), atPosition > 0 ? atPosition : 0);
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    // Just lengthens the sequence: with 2 seconds of content and an interval of 1, the next Append
    // lands at 3.
    if (auto* s = Core(); s && seconds > 0) s->duration += seconds;
    return *this;
}

Sequence Sequence::PrependInterval(float seconds) const {
    // Every child moves by the same amount, which keeps the list sorted by start.
    if (auto* s = Core(); s && seconds > 0) s->Shift(seconds);
    return *this;
}

}  // namespace engine
