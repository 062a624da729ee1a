#include "tools/level_tools/GeneratorProof.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "tools/level_tools/Checker.h"
#include "tools/level_tools/Replay.h"
#include "tools/level_tools/Solver.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

// Every entry of `from` linked into `to`, but for the folders named in `own` (made empty) and
// `mirror` (made again, their entries linked in, the same rule one level down).
void Mirror(const fs::path& from, const fs::path& to, const std::string& rel) {
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(from)) {
        const std::string name = e.path().filename().string();
        const std::string sub = rel.empty() ? name : rel + "/" + name;
        if (sub == "scenes" || sub == "solutions" || sub == "assets/layouts")
            fs::create_directories(to / name);
        else if (sub == "assets")
            Mirror(e.path(), to / name, sub);
        else
            fs::create_symlink(e.path(), to / name);
    }
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error(path.string() + ": cannot be written");
}

double Round4(float v) {
    return std::round(static_cast<double>(v) * 10000.0) / 10000.0;
}

}  // namespace

ContentProver::ContentProver(const std::string& contentRoot, const std::string& baseScene) {
    std::ifstream in(fs::path(contentRoot) / baseScene);
    if (!in) throw std::runtime_error(contentRoot + "/" + baseScene + ": cannot be read");
    _base = nlohmann::json::parse(in, nullptr, false);
    if (_base.is_discarded()) throw std::runtime_error(baseScene + ": not valid JSON");
    static std::atomic<int> made{0};
    _root = fs::temp_directory_path() /
            ("tw_generate_" + std::to_string(::getpid()) + "_" + std::to_string(made++));
    fs::remove_all(_root);
    Mirror(contentRoot, _root, "");
}

ContentProver::~ContentProver() {
    std::error_code ignored;
    fs::remove_all(_root, ignored);
}

bool ContentProver::Write(const LevelEntry& entry, std::string* error) {
    nlohmann::json scene;
    if (!SceneFromEntry(_base, entry, LayoutPath, &scene, error)) return false;
    WriteText(_root / ScenePath, scene.dump());
    WriteText(_root / LayoutPath, ResetLayout(entry).dump());
    fs::remove(_root / SolutionPath);
    return true;
}

Proof ContentProver::Prove(const LevelEntry& entry, double lo, double hi) {
    Proof p;
    auto reject = [&](const std::string& why) {
        p.why = why;
        return p;
    };
    std::string error;
    if (!Write(entry, &error)) return reject(error);
    const std::string root = _root.string();
    // The quick rules first (wiring, colours, marks, nothing met at the start): one load.
    CheckOptions quick;
    quick.solve = quick.framing = false;
    if (auto problems = CheckLevel(root, ScenePath, quick); !problems.empty())
        return reject(Describe(problems.front()));
    Solution s;
    nlohmann::ordered_json script;
    if (!SolvePlayable(root, ScenePath, &s, &script, &error)) return reject(error);
    if (!s.solved) return reject("no win: " + s.why);
    if (s.minTolerance < GeneratedMinTolerance)
        return reject("a drop has only " + std::to_string(s.minTolerance) + " to spare");
    if (s.difficulty < lo || s.difficulty > hi)
        return reject("difficulty " + std::to_string(s.difficulty) + " is outside " +
                      std::to_string(lo) + ".." + std::to_string(hi));
    p.script = ScriptText(script);
    WriteText(_root / SolutionPath, p.script);
    // Then every rule, framing at every tested screen and the solver's verdict included.
    if (auto problems = CheckLevel(root, ScenePath); !problems.empty())
        return reject(Describe(problems.front()));
    for (const SolvedMove& m : s.moves) p.solution.push_back({m.shape, Round4(m.to.x), Round4(m.to.y)});
    p.difficulty = s.difficulty;
    p.minTolerance = s.minTolerance;
    p.accepted = true;
    return p;
}

}  // namespace tools
