// Every shipped level is won by the solver, and the script it writes wins the level when the
// bot plays it through the executable players run (headless, a fresh store per level).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/puzzles/Solver.h"
#include "tests/platform/RunApp.h"
#include "tests/support/ContentRoot.h"
#include "tools/level_tools/Replay.h"

namespace {

TEST(SolverPlay, TheBotWinsEveryShippedLevelWithTheSolversScript) {
    const std::string content = testsupport::ShippedContent().string();
    std::ifstream in(content + "/build.json");
    const auto build = nlohmann::json::parse(in);
    std::vector<std::string> levels;
    for (const auto& s : build["scenes"]) {
        const std::string path = s.get<std::string>();
        if (path.find("Level") != std::string::npos || path.find("level") != std::string::npos)
            levels.push_back(path);
    }
    ASSERT_FALSE(levels.empty());
    // Levels whose drag-only win the checker already lists as unplayable (a lesson waiting for
    // its shop button) are left out here too.
    std::set<std::string> unplayable;
    std::ifstream known(std::string(TW_SOURCE_DIR) +
                        "/tests/level_tools/known_content_problems.txt");
    for (std::string line; std::getline(known, line);) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string file, check;
        if (words >> file >> check && check == "solvable") unplayable.insert(file);
    }
    const auto dir =
        std::filesystem::temp_directory_path() / ("tw_solver_play_" + std::to_string(::getpid()));
    for (size_t position = 0; position < levels.size(); ++position) {
        const std::string& scene = levels[position];
        SCOPED_TRACE(scene);
        if (unplayable.contains(scene)) continue;
        // The win the checker and the maker take: the first that touch can play (a win that
        // needs a press no finger can make is set aside, as for a designer).
        tools::Solution s;
        nlohmann::ordered_json script;
        std::string error;
        ASSERT_TRUE(tools::SolvePlayable(content, scene, &s, &script, &error)) << error;
        ASSERT_TRUE(s.solved) << s.why;

        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
        std::ofstream(dir / "script.json") << tools::ScriptText(script);
        const auto r =
            apptest::RunTintwell({"--null-renderer", "--data-dir", (dir / "data").string(),
                                  "--level", std::to_string(position), "--input-script",
                                  (dir / "script.json").string(), "--frames", "20000"});
        ASSERT_EQ(r.status, 0) << r.output;
        // The level was won (analytics heard it) and the next button was pressed.
        std::ifstream log(dir / "data/analytics.jsonl");
        int completed = 0;
        for (std::string line; std::getline(log, line);)
            completed += nlohmann::json::parse(line)["event"] == "level_completed";
        EXPECT_EQ(completed, 1);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
