// The level solver on every shipped level: the time to load the level and find its win, with
// the win's figures as counters (difficulty, moves, choices weighed, states searched, the
// smallest drop tolerance), so a change of the search shows in effort as well as in time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "game/flow/SceneController.h"
#include "game/puzzles/Solver.h"
#include "tools/level_tools/Replay.h"

namespace {

const std::string Content = std::string(TW_SOURCE_DIR) + "/content";

void Solve(benchmark::State& state, const std::string& scene) {
    tools::Solution s;
    for (auto _ : state) {
        tools::LiveLevel level;
        std::string error;
        if (!level.Open(Content, scene, tools::ScriptWidth, tools::ScriptHeight, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        s = tools::Solve(level);
        benchmark::DoNotOptimize(s.moves.data());
    }
    if (!s.solved) state.SkipWithError(s.why.c_str());
    state.counters["difficulty"] = s.difficulty;
    state.counters["moves"] = static_cast<double>(s.moves.size());
    state.counters["choices"] = static_cast<double>(s.choices);
    state.counters["states"] = static_cast<double>(s.statesExpanded);
    state.counters["tolerance"] = s.minTolerance;
}

}  // namespace

int main(int argc, char** argv) try {
    std::ifstream in(Content + "/build.json");
    const auto build = nlohmann::json::parse(in);
    for (const auto& s : build["scenes"]) {
        const std::string path = s.get<std::string>();
        if (!Tintwell::Managers::SceneController::IsPlayableScenePath(path)) continue;
        benchmark::RegisterBenchmark(("Solve/" + path).c_str(), Solve, path)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "bench_solver: %s\n", e.what());
    return 1;
}
