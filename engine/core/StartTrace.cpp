/*
 * Keeps one global record of the clock at process start and at the latest mark; each step prints
 * its distance from both, and scene loads are counted so that a later frame can end the trace.
 */
#include "engine/core/StartTrace.h"

#include <chrono>
#include <cstdio>

namespace engine {

namespace {

// Process-wide on purpose: a start happens once per process and no test resets it.
struct Trace {
    bool on = false;
    int scenes = 0;
    double originMs = 0;  // the process's start, on the steady clock
    double lastMs = 0;
};
Trace g_trace;

double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void StartTrace::Enable(double beforeNowMs) {
    g_trace = Trace{};
    g_trace.on = true;
    const double now = NowMs();
    // Back-dates the origin: at clock 1000 with 40 ms already run it becomes 960, so the first
    // mark shows about 40 in both columns.
    g_trace.originMs = now - beforeNowMs;
    g_trace.lastMs = g_trace.originMs;
    Mark("main entered (exec, dynamic loading, static constructors)");
}

bool StartTrace::enabled() {
    return g_trace.on;
}

void StartTrace::Mark(const char* step, const std::string& detail) {
    if (!g_trace.on) return;
    const double now = NowMs();
    std::fprintf(stderr, "tintwell: start: %8.1f ms  %+7.1f ms  %s%s%s\n", now - g_trace.originMs,
                 now - g_trace.lastMs, step, detail.empty() ? "" : " ", detail.c_str());
    g_trace.lastMs = now;
}

void StartTrace::SceneLoaded(const std::string& path) {
    if (!g_trace.on) return;
    ++g_trace.scenes;
    Mark("scene loaded", path);
}

void StartTrace::FramePresented(int frame) {
    if (!g_trace.on) return;
    Mark("frame presented", std::to_string(frame));
    // Below two scene loads a frame is marked but the trace goes on; the first frame after the
    // second load also prints the total and switches it off.
    if (g_trace.scenes < 2) return;
    std::fprintf(stderr, "tintwell: start: %8.1f ms  to the first frame after boot\n",
                 NowMs() - g_trace.originMs);
    g_trace.on = false;
}

}  // namespace engine
