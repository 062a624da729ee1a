// Cost of advancing running tweens (ns per tween per frame update), and for comparison the
// animators that play authored transform clips.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

void PerItem(benchmark::State& state, int n) {
    state.counters["ns_per_item"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Floats through a getter and a setter, endless yoyo: the fills, sliders and counters of the
// UI are this kind.
void FloatTweens(benchmark::State& state) {
    Statics::ResetAll();
    Runtime::AddScene(std::make_unique<Scene>("bench"));
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f + 0.001f * i)
            ->SetEase(Ease::OutQuad)
            ->SetLoops(-1, LoopType::Yoyo);
    }
    Engine::RunFrame(0.016f);  // created this frame: first advanced in the next
    Engine::RunFrame(0.016f);
    for (auto _ : state) Engine::RunFrame(0.016f);
    benchmark::DoNotOptimize(values.data());
    state.counters["running"] = Tweens::ActiveCount();
    PerItem(state, n);
    Statics::ResetAll();
}
BENCHMARK(FloatTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Local moves of transforms with a link to their object: the flights and pulses of the board.
void TransformTweens(benchmark::State& state) {
    Statics::ResetAll();
    Runtime::AddScene(std::make_unique<Scene>("bench"));
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject* go = GameObject::Create("t");
        Tweens::DOLocalMove(go->transform(), {1, 0, 2}, 1.0f + 0.001f * i)
            ->SetEase(Ease::InOutSine)
            ->SetLink(go)
            ->SetLoops(-1, LoopType::Yoyo);
    }
    Engine::RunFrame(0.016f);
    Engine::RunFrame(0.016f);
    for (auto _ : state) Engine::RunFrame(0.016f);
    state.counters["running"] = Tweens::ActiveCount();
    PerItem(state, n);
    Statics::ResetAll();
}
BENCHMARK(TransformTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Birds bobbing in an idle loop, one animator each (a level has about 20).
void IdleAnimators(benchmark::State& state) {
    Statics::ResetAll();
    Runtime::AddScene(std::make_unique<Scene>("bench"));
    AnimatorController c;
    AnimatorState idle;
    idle.name = "Idle";
    idle.clip.loop = true;
    idle.clip.curves.push_back({"", AnimatedProperty::LocalPositionY,
                                AnimationCurve({{0, 0, 0, 0}, {0.5f, 0.2f, 0, 0}, {1, 0, 0, 0}})});
    idle.clip.curves.push_back({"", AnimatedProperty::LocalEulerZ,
                                AnimationCurve({{0, -5, 0, 0}, {0.5f, 5, 0, 0}, {1, -5, 0, 0}})});
    c.states.push_back(idle);
    c.OnLoaded();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        GameObject::Create("bird")->AddComponent<Animator>()->runtimeAnimatorController = &c;
    Engine::RunFrame(0.016f);
    for (auto _ : state) Engine::RunFrame(0.016f);
    PerItem(state, n);
    Statics::ResetAll();
}
BENCHMARK(IdleAnimators)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
