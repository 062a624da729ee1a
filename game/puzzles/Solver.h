// The level solver: searches drags of the shapes onto the birds so that, drop by drop, batches
// of min(threshold, unsolved) birds are met at once until none is left. Every verdict comes
// from a BoardModel (the game's own bird test, on a loaded level or on the board a level entry
// describes); the solver only chooses where to try. It reports the shortest win it found with
// a difficulty figure and each move's placement tolerance, or why there is none. Used by
// tintwell-solve, the checker, the level maker's replay and the in-game prover.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Vector.h"
#include "game/puzzles/BoardModel.h"

namespace Tintwell::Puzzles {

// A line of play by the search's own candidate spots: (shape, spot) per move. The spots are
// numbered the same way every time a level is opened, so a line stays meaningful across runs.
using PlayLine = std::vector<std::pair<int, int>>;

struct SolveOptions {
    size_t maxStates = 20000;  // states opened before the search gives up (seconds, not minutes)
    int maxMoves = 24;
    // Lines already known to fail (a win that could not be played by touch, up to the move
    // that failed): any line starting with one of them is not tried.
    std::vector<PlayLine> rejected;
};

struct SolvedMove {
    int shape = 0;
    engine::Vector2 to;   // where the shape's centre is dropped
    unsigned met = 0;     // birds met right after the drop
    unsigned solved = 0;  // birds this drop hard-matched
    float tolerance = 0;  // how far the drop may miss `to` and still meet the same birds
    bool reuse = false;   // the shape had already helped solve a bird
    int spot = -1;        // the search's candidate spot the drop was refined from
    // An author's plan may hold other input instead of a drag (a tap on a shop button): the
    // step as JSON, without its frame; `shape` and `to` are unused then.
    std::string step;
};

struct Solution {
    bool solved = false;
    std::string why;  // when not solved: what stops every line of play
    std::vector<SolvedMove> moves;
    // Search effort: the useful moves open at each step of the win, summed (what a player
    // weighs on the way), and the board states the solver opened to find it.
    size_t choices = 0;
    size_t statesExpanded = 0;
    int redHerrings = 0;  // shapes the win never moves
    int decoys = 0;       // of those, shapes of a colour some bird wants: they look useful
    int reused = 0;       // moves of a shape that had already helped solve a bird
    int shared = 0;       // birds a shape serves in one batch beside the first
    int clears = 0;       // moves that only take a shape off the rings
    // The batch plans a player may think of: every way to split the birds into batches of
    // min(threshold, left) in turn, and how many of them can be met batch by batch with the
    // shapes there are (each batch judged on a board of its own).
    double batchPlans = 0, workingPlans = 0;
    // What a player has to think through, not how long the win is: the bits of the failing
    // batch plans (log2 of plans over working plans, one more when none works) one and a half
    // times, plus the decoys, the reuses and the clears, half the birds served by a shared
    // shape and a quarter of the other idle shapes.
    double difficulty = 0;
    float minTolerance = 0;
    // Wins found that could not be played by touch before this one (SolvePlayable).
    int unplayableWins = 0;

    // The win as the search's line of play, its first `moves` moves.
    PlayLine LineOf(size_t moves) const;
};

// The search window for the tolerance: a drop further than this from `to` is not sampled, so
// a tolerance of ToleranceWindow means "at least that much".
inline constexpr float ToleranceWindow = 0.6f;

Solution Solve(BoardModel& level, const SolveOptions& options = {});

// How far a drop of `shape` at `to` may miss, with the other shapes where the level's slots hold
// them and `unsolved` the birds left, and still be seen by matching as the drop at `to` is (the
// same birds met, the same rings covered and touched): the tolerance of a move someone else
// planned, such as a shipped solution's drag. Leaves the shape at `to`.
float DropTolerance(BoardModel& level, int shape, engine::Vector2 to, uint32_t unsolved);

}  // namespace Tintwell::Puzzles
