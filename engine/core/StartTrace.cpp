/*
 * Logs each start-up step with its time since process start and since the previous step. Enable
 * fills the one shared Trace; until then Mark, SceneLoaded and FramePresented return at once.
 * SceneLoaded counts scenes so that FramePresented can tell when to print the total and switch the
 * trace off.
 */
#include "engine/core/StartTrace.h"

#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"

namespace engine {

namespace {

// A start happens once per process; a reset (a test that traced) turns the trace off again.
struct Trace {
    bool on = false;
    int scenes = 0;
    double originMs = 0;  // the process's start, on the steady clock
    double lastMs = 0;
};
void ResetTrace();
Trace& Traced() {
    return Statics::StateOf<Trace>(&ResetTrace);
}
void ResetTrace() {
    Traced() = {};
}

double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void StartTrace::Enable(double beforeNowMs) {
    Trace& trace = Traced();
    trace = Trace{};
    trace.on = true;
    const double now = NowMs();
    // Both times begin at the back-dated start, so with beforeNowMs 40 the first mark reads about
    // 40 ms in both columns.
    trace.originMs = now - beforeNowMs;
    trace.lastMs = trace.originMs;
    Mark("main entered (exec, dynamic loading, static constructors)");
}

bool StartTrace::enabled() {
    return Traced().on;
}

void StartTrace::Mark(const char* step, const std::string& detail) {
    Trace& trace = Traced();
    if (!trace.on) return;
    const double now = NowMs();
    Log::Info("tintwell: start: %8.1f ms  %+7.1f ms  %s%s%s", now - trace.originMs,
              now - trace.lastMs, step, detail.empty() ? "" : " ", detail.c_str());
    trace.lastMs = now;
}

void StartTrace::SceneLoaded(const std::string& path) {
    Trace& trace = Traced();
    if (!trace.on) return;
    ++trace.scenes;
    Mark("scene loaded", path);
}

void StartTrace::FramePresented(int frame) {
    Trace& trace = Traced();
    if (!trace.on) return;
    Mark("frame presented", std::to_string(frame));
    // The boot scene alone gives a count of 1, so its frames are marked but do not end the trace.
    if (trace.scenes < 2) return;
    Log::Info("tintwell: start: %8.1f ms  to the first frame after boot", NowMs() - trace.originMs);
    trace.on = false;
}

}  // namespace engine
