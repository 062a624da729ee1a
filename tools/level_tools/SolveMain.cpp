// `tintwell-solve [--content DIR] [--write] SCENE...`: solves each level scene (content-relative,
// e.g. scenes/Level03.json), prints its difficulty figure and every move with its tolerance,
// and with --write stores the win as the level's solution script (solutions/<name>.json).
//
// `tintwell-solve [--content DIR] --plan MOVES.json --out SCRIPT.json SCENE`: plays an author's
// moves ([{"shape": 1, "to": [0.0, 2.6]}, {"step": {"tap": {"on": "Reset Button"}}}, ...]: drags,
// or input steps of docs/input-scripts.md without their frame) through the touch path instead,
// and writes the script when they win. The level maker checks its levels this way.
//
// Exit status 1 when a level has no win (or the plan does not win), 2 on bad arguments or a
// scene that does not load.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/puzzles/Solver.h"
#include "tools/level_tools/Replay.h"

int main(int argc, char** argv) try {
    std::string content = TW_BUILD_CONTENT_DIR, plan, out;
    bool write = false;
    std::vector<std::string> scenes;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--content" && i + 1 < argc) {
            content = argv[++i];
        } else if (a == "--plan" && i + 1 < argc) {
            plan = argv[++i];
        } else if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--write") {
            write = true;
        } else if (a.starts_with("--")) {
            std::fprintf(stderr, "tintwell-solve: unknown option %s\n", a.c_str());
            return 2;
        } else {
            scenes.push_back(a);
        }
    }
    if (scenes.empty()) {
        std::fprintf(stderr, "usage: tintwell-solve [--content DIR] [--write] SCENE...\n");
        return 2;
    }
    if (!plan.empty()) {
        if (scenes.size() != 1 || out.empty()) {
            std::fprintf(stderr, "tintwell-solve: --plan needs --out and one scene\n");
            return 2;
        }
        tools::Solution s;
        s.solved = true;
        std::ifstream in(plan);
        const auto moves = nlohmann::json::parse(in, nullptr, false);
        if (!moves.is_array()) {
            std::fprintf(stderr, "tintwell-solve: %s: not a list of moves\n", plan.c_str());
            return 2;
        }
        for (const auto& m : moves) {
            if (m.is_object() && m.contains("step") && m["step"].is_object()) {
                tools::SolvedMove sm;
                sm.step = m["step"].dump();
                s.moves.push_back(sm);
                continue;
            }
            if (!m.is_object() || !m.contains("shape") || !m["shape"].is_number_integer() ||
                !m.contains("to") || !m["to"].is_array() || m["to"].size() != 2 ||
                !m["to"][0].is_number() || !m["to"][1].is_number()) {
                std::fprintf(stderr,
                             "tintwell-solve: %s: a move is {\"shape\": i, \"to\": [x, z]} or "
                             "{\"step\": {...}}\n",
                             plan.c_str());
                return 2;
            }
            tools::SolvedMove sm;
            sm.shape = m["shape"].get<int>();
            sm.to = {m["to"][0].get<float>(), m["to"][1].get<float>()};
            s.moves.push_back(sm);
        }
        nlohmann::ordered_json script;
        std::string error;
        if (!tools::ReplayToScript(content, scenes[0], s, &script, &error, true)) {
            std::fprintf(stderr, "tintwell-solve: %s\n", error.c_str());
            return 1;
        }
        std::ofstream(out) << tools::ScriptText(script);
        std::printf("%s: the plan's %zu moves win\n", scenes[0].c_str(), s.moves.size());
        return 0;
    }
    int status = 0;
    for (const std::string& scene : scenes) {
        std::string error;
        tools::Solution s;
        nlohmann::ordered_json script;
        if (!tools::SolvePlayable(content, scene, &s, &script, &error)) {
            std::fprintf(stderr, "tintwell-solve: %s\n", error.c_str());
            return 2;
        }
        if (!s.solved) {
            std::printf("%s: no win: %s (%zu states)\n", scene.c_str(), s.why.c_str(),
                        s.statesExpanded);
            status = 1;
            continue;
        }
        std::printf(
            "%s: difficulty %.1f: %zu moves, %.0f of %.0f batch plans work, %d decoys, %d red "
            "herrings, %d reused, %d shared, %d clears, %zu choices (%zu states searched), "
            "tolerance %.2f\n",
            scene.c_str(), s.difficulty, s.moves.size(), s.workingPlans, s.batchPlans, s.decoys,
            s.redHerrings, s.reused, s.shared, s.clears, s.choices, s.statesExpanded,
            s.minTolerance);
        if (s.unplayableWins)
            std::printf("  (%d wins found first could not be played by touch)\n", s.unplayableWins);
        for (size_t k = 0; k < s.moves.size(); ++k) {
            const auto& m = s.moves[k];
            std::printf(
                "  %2zu. shape %2d to (%.4f, %.4f)  tolerance %.2f%s  met %d, solved %d%s\n", k + 1,
                m.shape, m.to.x, m.to.y, m.tolerance,
                m.tolerance >= tools::ToleranceWindow ? "+" : "", std::popcount(m.met),
                std::popcount(m.solved), m.reuse ? "  (reused)" : "");
        }
        if (write) {
            const auto out = std::filesystem::path(content) / "solutions" /
                             (std::filesystem::path(scene).stem().string() + ".json");
            std::ofstream(out) << tools::ScriptText(script);
            std::printf("  wrote %s\n", out.string().c_str());
        }
    }
    return status;
} catch (const std::exception& e) {
    std::fprintf(stderr, "tintwell-solve: %s\n", e.what());
    return 2;
}
