#include "engine/core/Engine.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
struct HookEntry {
    Engine::Hook hook;
    int priority;
};
struct State {
    std::array<std::vector<HookEntry>, 5> hooks;
    bool quit = false;
    int exitCode = 0;
};
State& S() {
    static State s;
    return s;
}
void RunStage(FrameStage stage) {
    for (const HookEntry& h : S().hooks[static_cast<size_t>(stage)]) h.hook();
}
}  // namespace

void Engine::AddHook(FrameStage stage, Hook hook, int priority) {
    auto& v = S().hooks[static_cast<size_t>(stage)];
    for (const auto& h : v)
        if (h.hook == hook) return;
    auto it = std::upper_bound(v.begin(), v.end(), priority,
                               [](int p, const HookEntry& e) { return p < e.priority; });
    v.insert(it, {hook, priority});
}

void Engine::RemoveHook(FrameStage stage, Hook hook) {
    auto& v = S().hooks[static_cast<size_t>(stage)];
    v.erase(
        std::remove_if(v.begin(), v.end(), [hook](const HookEntry& e) { return e.hook == hook; }),
        v.end());
}

void Engine::RunFrame(float unscaledDt) {
    Statics::Register(&Engine::Reset);
    Time::Advance(unscaledDt);
    RunStage(FrameStage::Input);
    SceneManager::ProcessPendingLoads();
    Runtime::RunStarts();
    Runtime::RunUpdates();
    Routines::Tick();
    RunStage(FrameStage::Tweens);
    Runtime::RunLateUpdates();
    RunStage(FrameStage::AfterLateUpdate);
    RunStage(FrameStage::Render);
    Runtime::RunDeferredDestroys();
    RunStage(FrameStage::EndOfFrame);
}

void Engine::Quit(int code) {
    // A failure already asked for (broken content, status 2) is not turned into a success by a
    // later clean quit in the same frame, such as a script's final step.
    if (!S().quit || S().exitCode == 0) S().exitCode = code;
    S().quit = true;
}
bool Engine::quitRequested() {
    return S().quit;
}
int Engine::exitCode() {
    return S().exitCode;
}

void Engine::Reset() {
    // Hooks belong to modules, not to a run: they stay registered. Only the quit request resets.
    S().quit = false;
    S().exitCode = 0;
}

}  // namespace engine
