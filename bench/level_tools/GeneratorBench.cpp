// The level generator against the level a player would otherwise load, in one run: the time to
// load a shipped puzzle (the real loader and its first frame); to propose layouts only (the
// generator's own work, no proof); and to generate and prove a board at a few difficulties (the
// solver, its touch replay and every checker rule, framing at every tested screen included),
// each iteration a new seed; and the same without the checker's second pass. Counters: layouts
// tried per kept board, and the kept figure.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "tools/level_tools/GeneratorProof.h"
#include "tools/level_tools/Replay.h"

namespace {

const std::string Content = std::string(TW_SOURCE_DIR) + "/content";

void LoadShippedLevel(benchmark::State& state) {
    for (auto _ : state) {
        tools::LiveLevel level;
        std::string error;
        if (!level.Open(Content, "scenes/Level12.json", tools::ScriptWidth, tools::ScriptHeight,
                        &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(level.birds.data());
    }
}
BENCHMARK(LoadShippedLevel)->Unit(benchmark::kMillisecond);

void ProposeLayout(benchmark::State& state) {
    uint64_t seed = 0;
    for (auto _ : state) {
        Tintwell::Puzzles::LevelEntry e = Tintwell::Puzzles::Propose(++seed, static_cast<double>(state.range(0)), 0);
        benchmark::DoNotOptimize(e.shapes.data());
    }
}
BENCHMARK(ProposeLayout)->Arg(2)->Arg(10)->Unit(benchmark::kMicrosecond);

void Prove(benchmark::State& state, bool everyRule) {
    tools::ContentProver prover(Content);
    prover.everyRule = everyRule;
    uint64_t seed = 0;
    double attempts = 0, kept = 0, figure = 0;
    for (auto _ : state) {
        const Tintwell::Puzzles::Generated g =
            Tintwell::Puzzles::Generate(++seed, static_cast<double>(state.range(0)), prover);
        attempts += g.attempts;
        if (g.ok) {
            ++kept;
            figure += g.proof.difficulty;
        }
    }
    state.counters["layouts"] = attempts / static_cast<double>(state.iterations());
    state.counters["kept"] = kept / static_cast<double>(state.iterations());
    state.counters["difficulty"] = kept ? figure / kept : 0;
}
void GenerateAndProve(benchmark::State& state) {
    Prove(state, true);
}
// Without the checker's second pass (framing at five screens, its own solve): the solver's win
// by touch and the quick rules only.
void GenerateAndSolve(benchmark::State& state) {
    Prove(state, false);
}
// Seconds a board: a handful of seeds each, the same ones every run.
void Difficulties(benchmark::internal::Benchmark* b) {
    b->Arg(1)->Arg(4)->Arg(8)->Arg(12)->Iterations(6)->Unit(benchmark::kMillisecond);
}
BENCHMARK(GenerateAndProve)->Apply(Difficulties);
BENCHMARK(GenerateAndSolve)->Apply(Difficulties);

}  // namespace

BENCHMARK_MAIN();
