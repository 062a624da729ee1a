#include "engine/core/Routine.h"

#include <algorithm>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// A sub-millisecond slack so waits that land exactly on a frame boundary do not slip a frame
// because of float rounding of the frame times.
constexpr double kWaitSlack = 1e-6;

struct Running {
    uint64_t id;
    Routine::Handle handle;
    std::shared_ptr<const ObjectLife> host;
    bool hosted;
    const void* owner;
    Routine::Handle inner;  // a nested routine this one waits for
};

struct State {
    std::vector<Running> running;
    uint64_t nextId = 1;
    bool ticking = false;
};

State& S() {
    return Statics::StateOf<State>(&Routines::Reset);
}

bool Ready(Routine::promise_type& p) {
    using K = Routine::promise_type::WaitKind;
    switch (p.wait) {
        case K::None:
            return true;
        case K::Frame:
            return Time::frameCount > p.frameAwaited;
        case K::Seconds:
            return Time::timeAsDouble + kWaitSlack >= p.resumeAt;
        case K::Realtime:
            return Time::unscaledTimeAsDouble + kWaitSlack >= p.resumeAt;
        case K::Until:
            return !p.until || p.until();
    }
    return true;
}

// Runs `h` until it suspends; nested routines it awaits run inline first.
void Step(Running& r) {
    r.handle.promise().wait = Routine::promise_type::WaitKind::None;
    r.handle.resume();
}
}  // namespace

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    wait = WaitKind::Seconds;
    resumeAt = Time::timeAsDouble + static_cast<double>(w.seconds);
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = WaitKind::Realtime;
    resumeAt = Time::unscaledTimeAsDouble + static_cast<double>(w.seconds);
    return {};
}
std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = WaitKind::Frame;
    frameAwaited = Time::frameCount;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = WaitKind::Until;
    until = std::move(w.condition);
    return {};
}
std::suspend_always Routine::promise_type::await_transform(Routine inner) {
    // The inner routine runs as its own scheduled routine; this one waits until it is done.
    const RoutineHandle h = Routines::Start(std::move(inner));
    wait = WaitKind::Until;
    until = [h] { return !Routines::IsRunning(h); };
    return {};
}

RoutineHandle Routines::Start(Routine routine, std::shared_ptr<const ObjectLife> host,
                              const void* owner) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (host && !host->alive) {
        h.destroy();
        return {};
    }
    auto& s = S();
    const uint64_t id = s.nextId++;
    const bool hosted = static_cast<bool>(host);
    h.resume();  // run to the first wait, as callers expect
    if (h.done()) {
        h.destroy();
        return {id};
    }
    s.running.push_back({id, h, std::move(host), hosted, owner, {}});
    return {id};
}

void Routines::Stop(RoutineHandle handle) {
    for (auto& r : S().running)
        if (r.id == handle.id && r.handle) {
            // Destroying from inside the routine itself is not allowed; mark and let Tick drop it.
            r.host = nullptr;
            r.hosted = true;
        }
}

void Routines::StopAllOf(const void* owner) {
    if (!owner) return;
    for (auto& r : S().running)
        if (r.owner == owner) {
            r.host = nullptr;
            r.hosted = true;
        }
}

bool Routines::IsRunning(RoutineHandle handle) {
    for (const auto& r : S().running)
        if (r.id == handle.id) return r.handle && !(r.hosted && !IsAlive(r.host));
    return false;
}

int Routines::Count() {
    return static_cast<int>(S().running.size());
}

void Routines::Tick() {
    auto& s = S();
    s.ticking = true;
    // Routines started during this tick are appended and first checked next frame.
    const size_t count = s.running.size();
    for (size_t i = 0; i < count && i < s.running.size(); ++i) {
        Running& r = s.running[i];
        if (!r.handle) continue;
        if (r.hosted && !IsAlive(r.host)) continue;
        if (!Ready(r.handle.promise())) continue;
        Running copy = r;  // the vector may grow while the routine runs
        Step(copy);
        if (copy.handle.done()) {
            s.running[i].handle.destroy();
            s.running[i].handle = {};
        }
    }
    // Drop finished and orphaned routines.
    auto& v = s.running;
    v.erase(std::remove_if(v.begin(), v.end(),
                           [](Running& r) {
                               if (!r.handle) return true;
                               if (r.hosted && !IsAlive(r.host)) {
                                   r.handle.destroy();
                                   return true;
                               }
                               return false;
                           }),
            v.end());
    s.ticking = false;
}

void Routines::Reset() {
    auto& s = S();
    for (auto& r : s.running)
        if (r.handle) r.handle.destroy();
    s.running.clear();
    s.nextId = 1;
}

}  // namespace engine
