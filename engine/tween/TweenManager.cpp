// The tween manager: owns every tween core, recycles them through per-kind pools, and advances
// the live ones once per frame in the Tweens stage of the frame loop.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/Tweens.h"

namespace engine {

namespace tween_detail {
namespace {

struct State {
    std::vector<std::unique_ptr<Core>> slots;            // every core ever made
    std::array<std::vector<Core*>, CoreKindCount> free;  // recycled, per kind
    std::vector<Core*> active;                           // top-level, in creation order
    std::vector<Core*> released;                         // scratch of Compact()
    // Never reset, not even by Statics::ResetAll: a handle kept from before a reset must not
    // match a tween made after it.
    uint64_t nextSerial = 1;
    bool hooked = false;
};

void Reset();

State& S() {
    return Statics::StateOf<State>(&Reset);
}

std::unique_ptr<Core> Make(CoreKind kind) {
    switch (kind) {
        case CoreKind::Float:
            return std::make_unique<ValueCore<float>>();
        case CoreKind::Int:
            return std::make_unique<ValueCore<int>>();
        case CoreKind::Vector2:
            return std::make_unique<ValueCore<Vector2>>();
        case CoreKind::Vector3:
            return std::make_unique<ValueCore<Vector3>>();
        case CoreKind::Vector4:
            return std::make_unique<ValueCore<Vector4>>();
        case CoreKind::Color:
            return std::make_unique<ValueCore<Color>>();
        case CoreKind::Rotation:
            return std::make_unique<RotationCore>();
        case CoreKind::Sequence:
            return std::make_unique<SequenceCore>();
    }
    return nullptr;
}

void MarkDead(Core* c) {
    if (!c->alive) return;
    c->alive = false;
    if (c->IsSequence())
        for (auto& ch : static_cast<SequenceCore*>(c)->children) MarkDead(ch.core);
    if (c->onKill && !c->nested) {
        auto fn = std::move(c->onKill);
        fn();
    }
}

void Complete(Core* c) {
    c->completing = true;
    if (c->onStepComplete) c->onStepComplete();
    if (c->alive && c->onComplete) {
        auto fn = std::move(c->onComplete);
        fn();
    }
    MarkDead(c);
}

void Release(Core* c) {
    if (c->IsSequence())
        for (auto& ch : static_cast<SequenceCore*>(c)->children) Release(ch.core);
    c->Clear();
    S().free[static_cast<size_t>(c->kind)].push_back(c);
}

// Drops dead and nested entries from the active list, keeping the order of the rest, and
// returns the dead cores to their pools (a sequence takes its parts along).
void Compact() {
    State& s = S();
    size_t w = 0;
    for (Core* c : s.active) {
        if (c->nested) continue;
        if (!c->alive) {
            s.released.push_back(c);
            continue;
        }
        s.active[w++] = c;
    }
    s.active.resize(w);
    for (Core* c : s.released) Release(c);
    s.released.clear();
}

void Advance(Core* c, int frame) {
    if (!c->alive || c->nested || c->createdFrame == frame) return;
    if (!c->LinksAlive()) {
        MarkDead(c);
        return;
    }
    double dt = c->unscaled ? Time::unscaledDeltaTime : Time::deltaTime;
    if (c->delayElapsed < c->delay) {
        c->delayElapsed += dt;
        if (c->delayElapsed < c->delay) return;
        dt = c->delayElapsed - c->delay;
    }
    c->elapsed += dt;
    const double full = c->FullDuration();
    const bool done = c->elapsed >= full;
    c->Goto(done ? full : c->elapsed, 0);
    if (done && c->alive) Complete(c);
}

void UpdateAll() {
    State& s = S();
    const int frame = Time::frameCount;
    // Index loop over the count at the start: callbacks may append new tweens (they start next
    // frame) or kill others (skipped when their turn comes).
    const size_t n = s.active.size();
    for (size_t i = 0; i < n; ++i) Advance(s.active[i], frame);
    Compact();
}

void Reset() {
    State& s = S();
    s.active.clear();
    s.released.clear();
    for (auto& f : s.free) f.clear();
    s.slots.clear();
}

}  // namespace

Core* Acquire(CoreKind kind) {
    State& s = S();
    if (!s.hooked) {
        s.hooked = true;
        Engine::Install(FrameHook::Tweens, &UpdateAll);
    }
    auto& pool = s.free[static_cast<size_t>(kind)];
    Core* c;
    if (!pool.empty()) {
        c = pool.back();
        pool.pop_back();
    } else {
        s.slots.push_back(Make(kind));
        c = s.slots.back().get();
        c->index = static_cast<uint32_t>(s.slots.size() - 1);
    }
    c->serial = s.nextSerial++;
    c->alive = true;
    c->createdFrame = Time::frameCount;
    s.active.push_back(c);
    return c;
}

Core* Resolve(uint32_t index, uint64_t serial) {
    State& s = S();
    if (serial == 0 || index >= s.slots.size()) return nullptr;
    Core* c = s.slots[index].get();
    return c->serial == serial && c->alive ? c : nullptr;
}

void Kill(Core* c, bool complete) {
    if (!c || !c->alive || c->nested) return;
    if (complete && !c->Infinite() && !c->completing) {
        c->Goto(c->FullDuration(), 0);
        if (c->alive) Complete(c);
        return;
    }
    MarkDead(c);
}

}  // namespace tween_detail

// ---- Tweens: queries over every live tween -----------------------------------------------

int Tweens::Kill(const void* target, bool complete) {
    if (!target) return 0;
    auto& active = tween_detail::S().active;
    int killed = 0;
    // By index: a completion callback may start new tweens (appended, not visited here).
    for (size_t i = 0, n = active.size(); i < n; ++i) {
        tween_detail::Core* c = active[i];
        if (!c->alive || c->nested || !c->Matches(target)) continue;
        tween_detail::Kill(c, complete);
        ++killed;
    }
    return killed;
}

void Tweens::KillAll(bool complete) {
    auto& active = tween_detail::S().active;
    for (size_t i = 0, n = active.size(); i < n; ++i) tween_detail::Kill(active[i], complete);
}

bool Tweens::IsTweening(const void* target) {
    if (!target) return false;
    for (const tween_detail::Core* c : tween_detail::S().active)
        if (c->alive && !c->nested && c->Matches(target)) return true;
    return false;
}

int Tweens::ActiveCount() {
    int n = 0;
    for (const tween_detail::Core* c : tween_detail::S().active)
        if (c->alive && !c->nested) ++n;
    return n;
}

}  // namespace engine
