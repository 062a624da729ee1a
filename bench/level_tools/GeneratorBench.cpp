// The level generator against the level a player would otherwise load, in one run: the time to
// load a shipped puzzle (the real loader and its first frame); to propose layouts only (the
// generator's own work, no proof); and to generate and prove a board at a few difficulties (the
// solver, its touch replay and every checker rule, framing at every tested screen included),
// each iteration a new seed; the same without the checker's second pass; and the in-game
// prover's generate-and-prove (the board model and the solver, no scene), what a day's puzzle
// costs on a phone. Counters: layouts tried per kept board, the kept figure and, for the in-game
// prover, the slowest board of the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "game/puzzles/BoardProver.h"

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
        Tintwell::Puzzles::LevelEntry e =
            Tintwell::Puzzles::Propose(++seed, static_cast<double>(state.range(0)), 0);
        benchmark::DoNotOptimize(e.shapes.data());
    }
}
BENCHMARK(ProposeLayout)->Arg(2)->Arg(10)->Unit(benchmark::kMicrosecond);

void Prove(benchmark::State& state, Tintwell::Puzzles::Prover& prover) {
    uint64_t seed = 0;
    double attempts = 0, kept = 0, figure = 0, slowest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const Tintwell::Puzzles::Generated g =
            Tintwell::Puzzles::Generate(++seed, static_cast<double>(state.range(0)), prover);
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(
                                        std::chrono::steady_clock::now() - start)
                                        .count());
        attempts += g.attempts;
        if (g.ok) {
            ++kept;
            figure += g.proof.difficulty;
        }
    }
    state.counters["layouts"] = attempts / static_cast<double>(state.iterations());
    state.counters["kept"] = kept / static_cast<double>(state.iterations());
    state.counters["difficulty"] = kept ? figure / kept : 0;
    state.counters["slowest_ms"] = slowest;
}
void Prove(benchmark::State& state, bool everyRule) {
    tools::ContentProver prover(Content);
    prover.everyRule = everyRule;
    Prove(state, prover);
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

// In the game: the base scene read once, as the game has it, then boards proven on the model.
void GenerateInGame(benchmark::State& state) {
    std::ifstream in(Content + "/scenes/Level02.json");
    Tintwell::Puzzles::BoardProver prover(nlohmann::json::parse(in));
    Prove(state, prover);
}
// More seeds than the tools' benchmarks: it is quick, and the slowest seed is the figure that
// matters to a player waiting for the day's puzzle.
BENCHMARK(GenerateInGame)
    ->Arg(1)
    ->Arg(4)
    ->Arg(6)
    ->Arg(8)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
