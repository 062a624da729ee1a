// The in-game prover's generate-and-prove, timed board by board, as a plain program so that
// the browser's build runs it as the native one does (Node.js on the wasm, or a page in
// headless Chromium; run-generator-web-bench): for each difficulty, a run of seeds from 1, the
// mean and the slowest board, and the layouts tried per kept board. A day's puzzle waits on
// the slowest seed, not the mean.
//   generator_web_bench [BASE_SCENE] [SEEDS]   (the base scene defaults to /base.json, where
//   the wasm build embeds content/scenes/Level02.json)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/puzzles/BoardProver.h"

int main(int argc, char** argv) try {
    const char* path = argc > 1 ? argv[1] : "/base.json";
    const int seeds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    std::ifstream in(path);
    const auto base = nlohmann::json::parse(in, nullptr, false);
    if (base.is_discarded()) {
        std::fprintf(stderr, "%s: not a scene\n", path);
        return 1;
    }
    Tintwell::Puzzles::BoardProver prover(base);
    for (int difficulty : {1, 4, 6, 8}) {
        double total = 0, slowest = 0;
        int slowestSeed = 0, layouts = 0, kept = 0;
        for (int seed = 1; seed <= seeds; ++seed) {
            const auto start = std::chrono::steady_clock::now();
            const auto g =
                Tintwell::Puzzles::Generate(static_cast<uint64_t>(seed), difficulty, prover);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            total += ms;
            if (ms > slowest) {
                slowest = ms;
                slowestSeed = seed;
            }
            layouts += g.attempts;
            kept += g.ok ? 1 : 0;
        }
        std::printf(
            "difficulty %d: %d boards (%d kept), mean %.1f ms, slowest %.1f ms (seed %d), "
            "%.1f layouts a board\n",
            difficulty, seeds, kept, total / seeds, slowest, slowestSeed,
            static_cast<double>(layouts) / seeds);
        std::fflush(stdout);
    }
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "generator_web_bench: %s\n", e.what());
    return 1;
}
