// The level generator: from a seed and a target difficulty it lays out birds with recipes,
// shapes and a threshold, and keeps the first layout a Prover accepts (won by touch, every
// checker rule met, the solver's difficulty within the band). Every choice comes from our own
// integer generator and every position from a 0.05 grid, so one seed gives one board on every
// compiler and platform; nothing here reads a file or starts a thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/puzzles/LevelEntry.h"

namespace Tintwell::Puzzles {

// splitmix64: small, fast, and the same sequence everywhere (no library distribution).
class Rng {
public:
    explicit Rng(uint64_t seed) : _state(seed) {}
    uint64_t Next();
    // Uniform in lo..hi, both included (lo <= hi).
    int Range(int lo, int hi);

private:
    uint64_t _state;
};

// The paints recipes are made of; a recipe is a set of them, bit p for Palette[p].
inline constexpr std::array<const char*, 5> Palette = {"Red", "Yellow", "Blue", "White", "Black"};
// Which recipes read apart, baked from the checker's colour rules (the pigment mix, CIEDE2000
// under normal, red-blind and green-blind vision) with a margin, so a choice never rests on a
// float computed at generation time. Bit n of ReadableApart()[m]: recipes m and n are at least
// a margin over the checker's minimum apart. Bit p of LooksLikePlain()[m]: recipe m comes
// within that of paint p alone (never set for m's own single paint).
const std::array<uint32_t, 32>& ReadableApart();
const std::array<uint8_t, 32>& LooksLikePlain();
inline constexpr double BakedDeltaEMargin = 1.0;

// What a prover found of one layout.
struct Proof {
    bool accepted = false;
    std::string why;  // when not accepted: the first rule it broke
    // The fault is not the layout's (the base scene does not load): no other layout can pass.
    bool fatal = false;
    std::vector<EntryMove> solution;
    double difficulty = 0;
    float minTolerance = 0;
    std::string script;  // the solution as an input script (the maker's format)
};

// Proves a layout: the solver, the touch replay and the checker, wherever they run.
class Prover {
public:
    virtual ~Prover() = default;
    // `lo`..`hi`: the difficulty band the solver's figure must fall in.
    virtual Proof Prove(const LevelEntry& entry, double lo, double hi) = 0;
};

struct GenerateOptions {
    int maxAttempts = 80;  // layouts proposed before giving up
    double band = 1.0;     // the solver's figure may miss the target by this much
};

struct Generated {
    bool ok = false;
    std::string why;   // when not ok: the last layout's fault
    LevelEntry entry;  // with the prover's solution
    Proof proof;
    int attempts = 0;  // layouts proposed, the kept one included
};

// Difficulties the generator aims for: the shipped puzzles' range.
inline constexpr double MinDifficulty = 0.0, MaxDifficulty = 14.0;

// The `attempt`-th layout for a seed and difficulty, unproven, without a solution.
LevelEntry Propose(uint64_t seed, double difficulty, int attempt);
// Proposes layouts in turn until `prover` accepts one.
Generated Generate(uint64_t seed, double difficulty, Prover& prover,
                   const GenerateOptions& options = {});

}  // namespace Tintwell::Puzzles
