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
// A hook may add or remove hooks of the stage that is running it (the first Animator enabled
// from a tween's completion adds its hook during the tween stage). While a stage runs, its list
// is never resized: a removal leaves a hole that is skipped, an addition waits in `pending` and
// joins the list, in priority order, once the walk is over, so it first runs next frame.
struct StageHooks {
    std::vector<HookEntry> hooks;  // by ascending priority, then order added; hook null = removed
    std::vector<HookEntry> pending;
    bool walking = false;
};
struct State {
    std::array<StageHooks, 5> stages;
    bool quit = false;
    int exitCode = 0;
};
State& S() {
    static State s;
    return s;
}
void Insert(std::vector<HookEntry>& v, HookEntry e) {
    auto it = std::upper_bound(v.begin(), v.end(), e.priority,
                               [](int p, const HookEntry& h) { return p < h.priority; });
    v.insert(it, e);
}
bool Listed(const std::vector<HookEntry>& v, Engine::Hook hook) {
    return std::any_of(v.begin(), v.end(), [hook](const HookEntry& e) { return e.hook == hook; });
}
void RunStage(FrameStage stage) {
    StageHooks& st = S().stages[static_cast<size_t>(stage)];
    st.walking = true;
    // Index loop over a list that cannot grow while walking: a hook added now waits in pending.
    for (size_t i = 0; i < st.hooks.size(); ++i)
        if (Engine::Hook h = st.hooks[i].hook) h();
    st.walking = false;
    std::erase_if(st.hooks, [](const HookEntry& e) { return e.hook == nullptr; });
    for (const HookEntry& e : st.pending) Insert(st.hooks, e);
    st.pending.clear();
}
}  // namespace

void Engine::AddHook(FrameStage stage, Hook hook, int priority) {
    StageHooks& st = S().stages[static_cast<size_t>(stage)];
    if (!hook || Listed(st.hooks, hook) || Listed(st.pending, hook)) return;
    if (st.walking)
        st.pending.push_back({hook, priority});
    else
        Insert(st.hooks, {hook, priority});
}

void Engine::RemoveHook(FrameStage stage, Hook hook) {
    StageHooks& st = S().stages[static_cast<size_t>(stage)];
    std::erase_if(st.pending, [hook](const HookEntry& e) { return e.hook == hook; });
    for (HookEntry& e : st.hooks)
        if (e.hook == hook) e.hook = nullptr;  // skipped now, dropped after the walk
    if (!st.walking) std::erase_if(st.hooks, [](const HookEntry& e) { return e.hook == nullptr; });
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
