// `tintwell-generate --seed N --difficulty D [--out FILE] [--content DIR] [--verbose]`: makes a
// level for the seed and the target difficulty (the solver's figure, 0 to 14), proves it (won by
// touch, every checker rule met, the figure within 1 of D) and writes it as a levels.json entry,
// with its solution, to FILE or the standard output. Its figures (and with --verbose every layout
// tried and why it was dropped) go to the standard error.
//
// Exit status 1 when no layout passed, 2 on bad arguments or unreadable content.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/level_tools/GeneratorProof.h"

namespace {

// Prints every layout's verdict as it comes (--verbose).
class Telling : public Tintwell::Puzzles::Prover {
public:
    explicit Telling(Tintwell::Puzzles::Prover& inner) : _inner(inner) {}
    Tintwell::Puzzles::Proof Prove(const Tintwell::Puzzles::LevelEntry& e, double lo, double hi) override {
        Tintwell::Puzzles::Proof p = _inner.Prove(e, lo, hi);
        std::fprintf(stderr, "  layout %d (%zu birds, %zu shapes, threshold %d): %s\n", ++_n,
                     e.birds.size(), e.shapes.size(), e.threshold,
                     p.accepted ? "kept" : p.why.c_str());
        return p;
    }

private:
    Tintwell::Puzzles::Prover& _inner;
    int _n = 0;
};

int Usage(const char* why) {
    std::fprintf(stderr,
                 "tintwell-generate: %s\nusage: tintwell-generate --seed N --difficulty D "
                 "[--out FILE] [--content DIR] [--verbose]\n",
                 why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) try {
    std::string content = TW_BUILD_CONTENT_DIR, out, seedText, difficultyText;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool value = i + 1 < argc;
        if (a == "--seed" && value) {
            seedText = argv[++i];
        } else if (a == "--difficulty" && value) {
            difficultyText = argv[++i];
        } else if (a == "--out" && value) {
            out = argv[++i];
        } else if (a == "--verbose") {
            verbose = true;
        } else if (a == "--content" && value) {
            content = argv[++i];
        } else {
            return Usage(("unknown option or missing value: " + a).c_str());
        }
    }
    if (seedText.empty() || difficultyText.empty())
        return Usage("--seed and --difficulty are needed");
    char* end = nullptr;
    errno = 0;
    const unsigned long long seed = std::strtoull(seedText.c_str(), &end, 10);
    if (errno || *end || seedText[0] == '-') return Usage("--seed takes a whole number 0 or more");
    const double difficulty = std::strtod(difficultyText.c_str(), &end);
    if (*end || !std::isfinite(difficulty) || difficulty < Tintwell::Puzzles::MinDifficulty ||
        difficulty > Tintwell::Puzzles::MaxDifficulty)
        return Usage("--difficulty takes a number from 0 to 14");

    tools::ContentProver prover(content);
    Telling telling(prover);
    const Tintwell::Puzzles::Generated g =
        Tintwell::Puzzles::Generate(seed, difficulty, verbose ? static_cast<Tintwell::Puzzles::Prover&>(telling) : prover);
    if (!g.ok) {
        std::fprintf(stderr, "tintwell-generate: %s\n", g.why.c_str());
        return 1;
    }
    const std::string text = Tintwell::Puzzles::EntryText(g.entry);
    if (out.empty()) {
        std::fputs(text.c_str(), stdout);
    } else {
        std::ofstream f(out, std::ios::binary);
        f << text;
        if (!f) {
            std::fprintf(stderr, "tintwell-generate: %s: cannot be written\n", out.c_str());
            return 2;
        }
    }
    std::fprintf(stderr,
                 "tintwell-generate: seed %llu: difficulty %.1f, %zu moves, smallest tolerance "
                 "%.2f, after %d layouts\n",
                 seed, g.proof.difficulty, g.entry.solution.size(),
                 static_cast<double>(g.proof.minTolerance), g.attempts);
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "tintwell-generate: %s\n", e.what());
    return 2;
}
