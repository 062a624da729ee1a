// Progress across a stop on the win panel, through the executable players run: a shipped level
// is won by its solution script and the process ends at one frame of a table of instants between
// the last drop and the press of Next; a new process then plays the next level's solution. Every
// stop must end like the run that was never stopped: the same level reached, the same coins (no
// batch paid twice) and one completion per level in the analytics log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Statics.h"
#include "engine/prefs/Prefs.h"
#include "tests/platform/RunApp.h"
#include "tests/support/ContentRoot.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path Content = fs::path(TW_SOURCE_DIR) / "content";

json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return json::parse(in);
}

// The level scenes as the game finds them in the shipped build list, by file name.
std::vector<std::string> PlayableScenes() {
    std::string error;
    EXPECT_TRUE(testsupport::OpenContent(Content.string(), &error)) << error;
    std::vector<std::string> out;
    for (const int index : testsupport::PlayableBuildIndices())
        out.push_back(fs::path(engine::SceneManager::GetScenePathByBuildIndex(index)).stem());
    return out;
}

// What a player's progress comes to after some runs.
struct Progress {
    int position = -1;
    int shown = -1;
    int coins = -1;
    std::vector<int> completed;  // level numbers of the analytics log's completions

    bool operator==(const Progress&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Progress& p) {
    out << "position " << p.position << ", shown " << p.shown << ", coins " << p.coins
        << ", completed [";
    for (int level : p.completed) out << ' ' << level;
    return out << " ]";
}

class WinPanelStop : public ::testing::Test {
protected:
    // The second puzzle: a plain level with a win panel and no tutorial in the way.
    static constexpr int Position = 7;

    void SetUp() override {
        engine::Statics::ResetAll();
        _dir = fs::temp_directory_path() / ("tw_winstop_" + std::to_string(::getpid()));
        Fresh();
    }
    void TearDown() override {
        engine::Prefs::Close();
        engine::Statics::ResetAll();
        fs::remove_all(_dir);
    }
    void Fresh() {
        fs::remove_all(_dir);
        fs::create_directories(_dir / "data");
    }
    std::string Data() const { return (_dir / "data").string(); }

    static json Solution(int position) {
        return ReadJson(Content / "solutions" /
                        (PlayableScenes().at(static_cast<size_t>(position)) + ".json"));
    }

    // Runs the game headless on `script`; `frames` ends the run there (the script's own quit,
    // when it has one and comes first, ends it earlier).
    void Run(const json& script, int frames, std::vector<std::string> extra = {}) {
        const std::string path = (_dir / "script.json").string();
        std::ofstream(path) << script.dump();
        std::vector<std::string> args = {"--null-renderer",     "--data-dir", Data(),
                                         "--input-script",      path,         "--frames",
                                         std::to_string(frames)};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto r = apptest::RunTintwell(args);
        ASSERT_EQ(r.status, 0) << r.output;
    }

    Progress Read() {
        Progress p;
        EXPECT_TRUE(engine::Prefs::OpenFile(Data()));
        p.position = engine::Prefs::GetInt("levelKey", 0);
        p.shown = engine::Prefs::GetInt("fakeLevelKey", 1);
        p.coins = engine::Prefs::GetInt("coin", 0);
        engine::Prefs::Close();
        std::ifstream log(_dir / "data" / "analytics.jsonl");
        for (std::string line; std::getline(log, line);) {
            const json event = json::parse(line);
            if (event["event"] == "level_completed")
                p.completed.push_back(event["level"].get<int>());
        }
        return p;
    }

    // The first level played from a fresh store at `Position` up to `frames`, then, in a new
    // process, the next level's whole solution.
    Progress StopThenPlayOn(int frames) {
        Fresh();
        json first = Solution(Position);
        first["steps"].erase(first["steps"].end() - 1);  // no quit: the frame count ends it
        Run(first, frames, {"--level", std::to_string(Position)});
        // The win itself stored the advance: the next start is the next level.
        EXPECT_EQ(Read().position, Position + 1) << "after a stop at frame " << frames;
        Run(Solution(Position + 1), 20000);
        return Read();
    }

    fs::path _dir;
};

TEST_F(WinPanelStop, AStopAtAnyMomentOfTheWinPanelResumesAtTheNextLevelPayingNothingTwice) {
    // The run nobody stopped: the level, its Next press, then the next level.
    Run(Solution(Position), 20000, {"--level", std::to_string(Position)});
    const int firstPayout = Read().coins;
    ASSERT_GT(firstPayout, 0);
    Run(Solution(Position + 1), 20000);
    const Progress unstopped = Read();
    ASSERT_EQ(unstopped.position, Position + 2) << unstopped;
    ASSERT_EQ(unstopped.shown, 3);
    ASSERT_EQ(unstopped.completed, (std::vector<int>{1, 2}));

    int lastDrop = 0, next = 0;
    const json solution = Solution(Position);
    for (const auto& st : solution["steps"]) {
        if (st.contains("drag"))
            lastDrop = st["frame"].get<int>() + st["drag"]["frames"].get<int>();
        if (st.contains("tap")) next = st["frame"].get<int>();
    }
    ASSERT_GT(next, lastDrop + 10);
    // Just after the winning drop; while the birds fly and the panel fades in; just before,
    // at and after the press of Next (the next level is loading).
    const int stops[] = {lastDrop + 2, lastDrop + 3, lastDrop + 30, (lastDrop + next) / 2,
                         next - 1,     next,         next + 1,      next + 20};
    for (const int frames : stops) {
        SCOPED_TRACE(::testing::Message() << "stopped at frame " << frames << " (last drop "
                                          << lastDrop << ", Next at " << next << ")");
        EXPECT_EQ(StopThenPlayOn(frames), unstopped);
    }

    // A store of an earlier build that stopped on the win panel: the advance was never stored
    // and every bird of the won level is. The level opens won, its Next goes on, and nothing
    // is paid again.
    Fresh();
    ASSERT_TRUE(engine::Prefs::OpenFile(Data()));
    engine::Prefs::SetInt("levelKey", Position);
    engine::Prefs::SetInt("fakeLevelKey", 1);
    engine::Prefs::SetInt("coin", firstPayout);
    const json scene = ReadJson(Content / "scenes" /
                                (PlayableScenes().at(static_cast<size_t>(Position)) + ".json"));
    for (const auto& o : scene["objects"])
        for (const auto& c : o.value("components", json::array()))
            if (c["type"] == "Bird")
                engine::Prefs::SetBool(
                    "BirdKEYLevel1Number" + std::to_string(c.value("BirdCountInLevel", 0)), true);
    engine::Prefs::Close();
    Run(Solution(Position), 20000);
    const Progress reopened = Read();
    EXPECT_EQ(reopened.position, Position + 1) << reopened;
    EXPECT_EQ(reopened.shown, 2);
    EXPECT_EQ(reopened.coins, firstPayout);
    Run(Solution(Position + 1), 20000);
    const Progress after = Read();
    EXPECT_EQ(after.position, unstopped.position);
    EXPECT_EQ(after.coins, unstopped.coins);
}

}  // namespace
