// Plays a solver's plan on a freshly loaded level through the real touch path (the queue input
// scripts and fingers feed), exactly as the end-to-end bot will, and writes what it did as an
// input script: each drag, a tap on the win panel's next button, quit. A press that would pick
// another shape, a drag that starts or ends over the HUD, or a drop that does not solve what
// the plan said is an error naming the move; so is a shape that shows too little of itself for a
// finger to pick it (it lies under a smaller one that nearly hides it).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "game/puzzles/BoardProver.h"
#include "game/puzzles/Solver.h"
#include "tools/level_tools/LiveLevel.h"

namespace tools {

// The solver is the game's; the tools name its results as their own.
using Tintwell::Puzzles::DropTolerance;
using Tintwell::Puzzles::PlayLine;
using Tintwell::Puzzles::Solution;
using Tintwell::Puzzles::Solve;
using Tintwell::Puzzles::SolvedMove;
using Tintwell::Puzzles::SolveOptions;
using Tintwell::Puzzles::ToleranceWindow;

// The window solutions are written for: the game's default.
inline constexpr int ScriptWidth = 540, ScriptHeight = 960;
// How far a finger may land from where it aims, as the in-game prover allows it.
using Tintwell::Puzzles::FingerRoom;

// `designerPlan`: the moves come from a level's author, not the solver, so only the win at the
// end is known: a bird met before any move or a win before the last move is the error then.
// `failedAt`, when given and the replay fails, is the index of the move that failed (the
// number of moves when the whole line is at fault: it does not win, or no panel follows).
bool ReplayToScript(const std::string& contentRoot, const std::string& scenePath,
                    const Solution& solution, nlohmann::ordered_json* script, std::string* error,
                    bool designerPlan = false, size_t* failedAt = nullptr);

// Solves the level and plays its win through the touch path. A win that cannot be played (a
// move no press can pick, a drag starting or ending on the HUD) is set aside with every line
// that shares its moves up to the failing one, and the search runs again, up to `maxWins`
// wins. False only when the scene does not load (`error`); otherwise `out` holds the playable
// win and `script` its input script, or `out->solved` is false and `out->why` says why.
bool SolvePlayable(const std::string& contentRoot, const std::string& scenePath, Solution* out,
                   nlohmann::ordered_json* script, std::string* error,
                   const SolveOptions& options = {}, int maxWins = 8);

// A script as the level maker writes them: one step per line.
std::string ScriptText(const nlohmann::ordered_json& script);

}  // namespace tools
