// Prints the generator's first layouts for a table of seeds and difficulties, and a run of its
// numbers: built natively and for the browser by generator_web_compare.sh, whose two outputs
// must be the same bytes.
#include <cinttypes>
#include <cstdio>

#include "game/puzzles/Generator.h"

int main() {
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
                std::fputs(Tintwell::Puzzles::EntryText(Tintwell::Puzzles::Propose(seed, difficulty, attempt)).c_str(),
                           stdout);
    return 0;
}
