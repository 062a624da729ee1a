// Routines: C++20 coroutines that wait across frames, the engine's way to spread work over time.
//   Routine Blink(Image* img) { while (true) { co_await WaitForSeconds{0.5f}; ... } }
//   component->StartRoutine(Blink(img));
// A started routine runs at once up to its first wait; waits resume in the frame's routine step
// (after Update). A routine hosted by an object ends when that object is destroyed.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

struct ObjectLife;

// Waits this many seconds of scaled game time (never ends while the time scale is 0).
struct WaitForSeconds {
    float seconds = 0;
};
// Waits this many seconds of real time.
struct WaitForSecondsRealtime {
    float seconds = 0;
};
// Resumes in the next frame's routine step.
struct NextFrame {};
// Resumes at the first routine step in which `condition` is true.
struct WaitUntil {
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        enum class WaitKind { None, Frame, Seconds, Realtime, Until };
        WaitKind wait = WaitKind::None;
        double resumeAt = 0;
        int frameAwaited = 0;
        std::function<bool()> until;

        Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitUntil w);
        // Lets a routine wait for another routine started inside it.
        std::suspend_always await_transform(Routine inner);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(o._h) { o._h = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_h) _h.destroy();
            _h = o._h;
            o._h = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (_h) _h.destroy();
    }
    Handle Release() {
        Handle h = _h;
        _h = {};
        return h;
    }

private:
    Handle _h;
};

// Identifies a running routine; stays valid (and harmless) after the routine ended.
struct RoutineHandle {
    uint64_t id = 0;
    bool valid() const { return id != 0; }
};

// The scheduler of all routines. The frame loop calls Tick() once per frame.
class Routines {
public:
    // `host` may be empty: the routine then runs until it finishes or is stopped.
    static RoutineHandle Start(Routine routine, std::shared_ptr<const ObjectLife> host = {},
                               const void* owner = nullptr);
    static void Stop(RoutineHandle handle);
    static void StopAllOf(const void* owner);
    static bool IsRunning(RoutineHandle handle);
    static int Count();
    static void Tick();
    static void Reset();
};

}  // namespace engine
