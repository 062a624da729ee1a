// Plays a solver's plan on a freshly loaded level through the real touch path (the queue input
// scripts and fingers feed), exactly as the end-to-end bot will, and writes what it did as an
// input script: each drag, a tap on the win panel's next button, quit. A press that would pick
// another shape, a drag that starts or ends over the HUD, or a drop that does not solve what
// the plan said is an error naming the move.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "tools/level_tools/Solver.h"

namespace tools {

// The window solutions are written for: the game's default.
inline constexpr int ScriptWidth = 540, ScriptHeight = 960;

// `designerPlan`: the moves come from a level's author, not the solver, so only the win at the
// end is known: a bird met before any move or a win before the last move is the error then.
bool ReplayToScript(const std::string& contentRoot, const std::string& scenePath,
                    const Solution& solution, nlohmann::ordered_json* script, std::string* error,
                    bool designerPlan = false);

// A script as the level maker writes them: one step per line.
std::string ScriptText(const nlohmann::ordered_json& script);

}  // namespace tools
