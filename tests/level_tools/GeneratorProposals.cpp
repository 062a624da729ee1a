// Prints the generator's first layouts for a table of seeds and difficulties, a run of its
// numbers and, given the base scene's file, the boards the in-game prover keeps for a table of
// seeds and difficulties with their solutions and figures: built natively and for the browser
// by generator_web_compare.sh, whose two outputs must be the same bytes.
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/puzzles/BoardProver.h"
#include "game/puzzles/Generator.h"

int main(int argc, char** argv) {
    Tintwell::Puzzles::Rng rng(2027);
    for (int i = 0; i < 8; ++i) {
        // One call a statement: the order a call's arguments are worked out in is the compiler's.
        const uint64_t next = rng.Next();
        const int range = rng.Range(-3, 3);
        std::printf("%016" PRIx64 " %d\n", next, range);
    }
    for (uint64_t seed : {1ull, 42ull, 18446744073709551615ull})
        for (double difficulty : {0.0, 2.5, 6.0, 9.5, 13.0})
            for (int attempt : {0, 7})
                std::fputs(Tintwell::Puzzles::EntryText(
                               Tintwell::Puzzles::Propose(seed, difficulty, attempt))
                               .c_str(),
                           stdout);
    if (argc < 2) return 0;
    std::ifstream in(argv[1]);
    const auto base = nlohmann::json::parse(in, nullptr, false);
    if (base.is_discarded()) {
        std::fprintf(stderr, "%s: not a scene\n", argv[1]);
        return 1;
    }
    Tintwell::Puzzles::BoardProver prover(base);
    for (uint64_t seed : {1ull, 42ull})
        for (double difficulty : {1.0, 4.0, 6.0}) {
            const auto g = Tintwell::Puzzles::Generate(seed, difficulty, prover);
            // The figures in hexadecimal: every bit of them, not a rounding of them.
            std::printf("seed %" PRIu64
                        " difficulty %.1f: %s after %d layouts, figure %a, "
                        "smallest tolerance %a\n",
                        seed, difficulty, g.ok ? "kept" : g.why.c_str(), g.attempts,
                        g.proof.difficulty, static_cast<double>(g.proof.minTolerance));
            std::fputs(Tintwell::Puzzles::EntryText(g.entry).c_str(), stdout);
        }
    return 0;
}
