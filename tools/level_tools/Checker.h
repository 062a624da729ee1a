// The content checker: what an editor would have enforced, over the real loader and the game's
// own code. Every scene of the build list is loaded; every level is checked for its wiring, its
// layout on the phone and tablet windows the game frames for, its birds' colours and whether
// the solver can win it with drops a finger can make. One Problem per fault, naming the file
// and the object. tintwell-check prints them; the desktop game's live reload shows them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/flow/SceneController.h"

namespace tools {

struct Problem {
    std::string file;    // content-relative
    std::string object;  // the object (and field) at fault; empty for the whole file
    std::string check;   // a short name of the rule: "load", "framing", "colours", ...
    std::string message;
};

// "file: object: message"
std::string Describe(const Problem& p);

// The windows a level must fit: tall phones, a tablet and landscape.
inline const std::vector<std::pair<int, int>>& CheckWindows() {
    static const std::vector<std::pair<int, int>> w = {
        {1080, 1920}, {1080, 2340}, {1080, 2400}, {1536, 2048}, {1920, 1080}};
    return w;
}

inline constexpr float MinTolerance = 0.15f;  // board units a drop may miss by
// The list repeats from the game's loop position, so it must reach one entry past it.
inline constexpr int MinPlayableScenes = Tintwell::Managers::SceneController::LoopPosition + 1;

struct CheckOptions {
    bool solve = true;    // the solution script and the solver (the slowest check)
    bool framing = true;  // load every level at every window of `windows`
    std::vector<std::pair<int, int>> windows = CheckWindows();
};

// One level scene file (content-relative).
std::vector<Problem> CheckLevel(const std::string& contentRoot, const std::string& scenePath,
                                const CheckOptions& options = {});
// The build list, every scene in it, and the sound assets.
std::vector<Problem> CheckContent(const std::string& contentRoot, const CheckOptions& options = {});

}  // namespace tools
