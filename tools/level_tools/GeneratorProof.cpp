/*
 * Judges proposed levels by building each one inside a scratch copy of the content tree. The
 * constructor parses the base scene, links the content into a temp folder and writes a build list
 * that ends in the generated level. Prove then calls Write, the quick checks, the solver and, if
 * asked, the full check, stopping at the first rejection. Every entry is written to the same
 * scene, layout and solution paths, so a prover handles one entry at a time and its tree shows the
 * latest one.
 */
#include "tools/level_tools/GeneratorProof.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "game/flow/SceneController.h"
#include "game/puzzles/Solver.h"
#include "tools/level_tools/Checker.h"
#include "tools/level_tools/Replay.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

// Every entry of `from` linked into `to`, but the scenes and solutions (the generated level's
// only) and the folders holding a file the prover writes (made again, their entries linked in).
void Mirror(const fs::path& from, const fs::path& to, const std::string& rel) {
    // The folder must exist before links can be made in it.
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(from)) {
        const std::string name = e.path().filename().string();
        // `sub` is relative to the content root, so only those exact paths are special: a folder
        // at assets/scenes compares as "assets/scenes" and is linked whole.
        const std::string sub = rel.empty() ? name : rel + "/" + name;
        // Real folders are made here, because a file written through a linked folder would land in
        // the source content.
        if (sub == "scenes" || sub == "solutions")
            fs::create_directories(to / name);
        else if (sub == "assets" || sub == "assets/layouts")
            Mirror(e.path(), to / name, sub);
        else
            fs::create_symlink(e.path(), to / name);
    }
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // One test covers both a failed open and a failed insert, since either leaves the stream in a
    // failed state.
    if (!out) throw std::runtime_error(path.string() + ": cannot be written");
}

// The object of the first bird's look template that prints the recipe's length: the first
// template placed under a bird, its object named "Count Hint".
std::string CountHintKey(const std::string& root, const nlohmann::json& scene) {
    int bird = -1;
    for (const auto& o : scene["objects"]) {
        bool isBird = false;
        for (const auto& c : o.value("components", nlohmann::json::array()))
            isBird |= c.value("type", "") == "Bird";
        // The first bird's id stays for the rest of the loop. Objects listed before that bird are
        // skipped, so its template has to come after it in the list.
        if (isBird && bird < 0) bird = o.value("id", -1);
        if (bird < 0 || o.value("parent", nlohmann::json()) != bird || !o.contains("template"))
            continue;
        std::ifstream in(fs::path(root) / o["template"].get<std::string>());
        // With exceptions off, a missing or malformed template gives a discarded value, and the
        // key comes back empty instead of the call throwing.
        const auto look = nlohmann::json::parse(in, nullptr, false);
        if (look.is_discarded() || !look.contains("objects")) return "";
        for (const auto& part : look["objects"])
            if (part.value("name", "") == "Count Hint") return part["id"].dump();
        // The search ends at the first template under the bird, whether or not it holds the hint.
        return "";
    }
    return "";
}

double Round4(float v) {
    return std::round(static_cast<double>(v) * 10000.0) / 10000.0;
}

}  // namespace

ContentProver::ContentProver(const std::string& contentRoot, const std::string& baseScene) {
    std::ifstream in(fs::path(contentRoot) / baseScene);
    if (!in) throw std::runtime_error(contentRoot + "/" + baseScene + ": cannot be read");
    _base = nlohmann::json::parse(in, nullptr, false);
    if (_base.is_discarded() || !_base.contains("objects"))
        throw std::runtime_error(baseScene + ": not a scene");
    _countHintKey = CountHintKey(contentRoot, _base);
    static std::atomic<int> made{0};
    // The process id separates running processes and the atomic counter separates provers within
    // one, so no two live provers share a tree. A folder left under the same name is cleared
    // first.
    _root = fs::temp_directory_path() /
            ("tw_generate_" + std::to_string(::getpid()) + "_" + std::to_string(made++));
    fs::remove_all(_root);
    Mirror(contentRoot, _root, "");
    // The build list: the shipped scenes that are not levels (the boot scene), then the
    // generated level, so the executable boots into it as players would (position 0).
    std::ifstream buildIn(fs::path(contentRoot) / "build.json");
    // A missing or malformed build.json is no error: the list then holds the generated level
    // alone.
    const auto build = nlohmann::json::parse(buildIn, nullptr, false);
    nlohmann::json scenes = nlohmann::json::array();
    if (build.is_object() && build.contains("scenes") && build["scenes"].is_array())
        for (const auto& path : build["scenes"])
            if (path.is_string() && !Tintwell::Managers::SceneController::IsPlayableScenePath(
                                        path.get<std::string>())) {
                // Mirror left the scenes folder empty, so each scene that stays in the list needs
                // its own link.
                fs::create_symlink(fs::path(contentRoot) / path.get<std::string>(),
                                   _root / path.get<std::string>());
                scenes.push_back(path);
            }
    scenes.push_back(ScenePath);
    // Mirror made build.json a link. It has to go before the write, which would otherwise follow
    // it and overwrite the source file.
    fs::remove(_root / "build.json");
    WriteText(_root / "build.json", nlohmann::json{{"scenes", scenes}}.dump(2) + "\n");
}

ContentProver::~ContentProver() {
    // The error_code overload keeps a failed removal from throwing out of the destructor. Links
    // are removed as links; their targets stay.
    std::error_code ignored;
    fs::remove_all(_root, ignored);
}

bool ContentProver::Write(const LevelEntry& entry, std::string* error) {
    nlohmann::json scene;
    // A failed conversion returns before any file is touched, so the tree still holds the previous
    // entry. A failed file write throws instead.
    if (!Tintwell::Puzzles::SceneFromEntry(_base, entry, LayoutPath, _countHintKey, &scene, error))
        return false;
    WriteText(_root / ScenePath, scene.dump());
    WriteText(_root / LayoutPath, Tintwell::Puzzles::ResetLayout(entry).dump());
    // The solution on disk belongs to the entry before this one and would not fit the new board.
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
    if (!Write(entry, &error)) {
        p.fatal = true;
        return reject(error);
    }
    const std::string root = _root.string();
    // The quick rules first (wiring, colours, marks, nothing met at the start): one load.
    CheckOptions quick;
    quick.solve = quick.framing = false;
    if (auto problems = CheckLevel(root, ScenePath, quick); !problems.empty()) {
        // Only the first problem is examined: a failure to load is marked fatal, a broken rule is
        // an ordinary rejection.
        p.fatal = problems.front().check == "load";
        return reject(Describe(problems.front()));
    }
    Solution s;
    nlohmann::ordered_json script;
    if (!SolvePlayable(root, ScenePath, &s, &script, &error)) return reject(error);
    if (!s.solved) return reject("no win: " + s.why);
    if (s.minTolerance < GeneratedMinTolerance)
        return reject("a drop has only " + std::to_string(s.minTolerance) + " to spare");
    // Both ends of the window are allowed: with 4.5 to 5.5, a board at 5.5 passes and one at 5.6
    // is rejected.
    if (s.difficulty < lo || s.difficulty > hi)
        return reject("difficulty " + std::to_string(s.difficulty) + " is outside " +
                      std::to_string(lo) + ".." + std::to_string(hi));
    p.script = ScriptText(script);
    // CheckLevel receives only paths, so the script must be on disk before it runs. A proof
    // rejected by that check already carries its script, so callers must go by `accepted`.
    WriteText(_root / SolutionPath, p.script);
    // Then every rule, framing at every tested screen and the solver's verdict included.
    if (everyRule)
        if (auto problems = CheckLevel(root, ScenePath); !problems.empty())
            return reject(Describe(problems.front()));
    // The board is flat, so the solver's y becomes the entry's z.
    for (const SolvedMove& m : s.moves)
        p.solution.push_back({m.shape, Round4(m.to.x), Round4(m.to.y)});
    p.difficulty = s.difficulty;
    p.minTolerance = s.minTolerance;
    p.accepted = true;
    return p;
}

}  // namespace tools
