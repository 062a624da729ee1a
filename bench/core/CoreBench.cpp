// Frame-loop overhead per component and the cost of loading a scene file.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/assets/Registry.h"
#include "engine/assets/SceneLoader.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Component.h"
#include "engine/core/Statics.h"

using namespace engine;

namespace {
// The Update body is empty, so the frame loop benchmark measures the cost of reaching a component
// rather than work done in it.
class Empty : public Component {
public:
    float speed = 1;
    Vector3 target;
    // These names are the JSON keys that SceneText writes, so a rename has to be made in both
    // places.
    template <class F>
    void Fields(F& f) {
        f("speed", speed);
        f("target", target);
    }

protected:
    void Update() override {}
};

// The counter inverts a rate, giving time per component per frame: with n = 1000, a 20 us frame
// reads as 20 ns.
void FrameLoop(benchmark::State& state) {
    Statics::ResetAll();
    const int n = static_cast<int>(state.range(0));
    Runtime::AddScene(std::make_unique<Scene>("bench"));
    for (int i = 0; i < n; ++i) GameObject::Create("o")->AddComponent<Empty>();
    Engine::RunFrame(0.016f);  // runs every Start once
    for (auto _ : state) Engine::RunFrame(0.016f);
    // Counts every listed component: Transforms are components too but have no update slot.
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["listed"] = Runtime::UpdateListSize();
    Statics::ResetAll();
}
BENCHMARK(FrameLoop)->Arg(1000)->Unit(benchmark::kMicrosecond);

std::string SceneText(int objects) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < objects; ++i) {
        if (i) s += ",";
        const std::string id = std::to_string(i + 1);
        s += R"({"id": )" + id + R"(, "name": "Object )" + id + "\"";
        // Ids start at 1, so i is the id of the object just before: ids 1, 2, 3 form a parent
        // chain and id 4 is a root again.
        if (i % 3) s += R"(, "parent": )" + std::to_string(i);
        s += R"(, "transform": {"position": [1, 2, 3], "rotation": [0, 45, 0], "scale": [1, 1, 1]},
                 "components": [{"type": "Empty", "speed": 2.5, "target": [4, 5, 6]}]})";
    }
    return s + "]}";
}

void LoadScene300(benchmark::State& state) {
    Statics::ResetAll();
    Registry::AddComponent<Empty>();
    // Built once outside the loop, so only parsing is timed, along with destroying the scene at
    // the end of each iteration.
    const std::string text = SceneText(300);
    for (auto _ : state) {
        std::vector<GameObject*> order;
        auto scene = SceneLoader::ParseScene("bench.json", text, 0, order);
        benchmark::DoNotOptimize(scene.get());
    }
    Statics::ResetAll();
}
BENCHMARK(LoadScene300)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
