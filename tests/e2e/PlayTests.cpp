// The game end to end through the executable players run: the shipped levels, their solution
// scripts on the scripted-input path, and a real SQLite store in a temp data dir that outlives
// each process, so a restart is a new process reading what the last one stored.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Statics.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/ImageIO.h"
#include "tests/platform/RunApp.h"
#include "tests/support/ScreenshotGolden.h"

using apptest::RunTintwell;
using nlohmann::json;

namespace {

const std::filesystem::path Content = std::filesystem::path(TW_SOURCE_DIR) / "content";

json ReadJson(const std::filesystem::path& p) {
    std::ifstream in(p);
    return json::parse(in);
}

// The playable scenes in build order, as the game finds them.
std::vector<std::string> PlayableScenes() {
    std::vector<std::string> out;
    const json build = ReadJson(Content / "build.json");
    for (const auto& s : build["scenes"]) {
        const std::string path = s.get<std::string>();
        if (path.find("Level") != std::string::npos || path.find("level") != std::string::npos)
            out.push_back(std::filesystem::path(path).stem().string());
    }
    return out;
}

// Coins a level pays when all its birds are solved: its rate times every recipe colour.
int Payout(const std::string& level) {
    const json scene = ReadJson(Content / "scenes" / (level + ".json"));
    float rate = 0;
    int colours = 0;
    for (const auto& o : scene["objects"])
        for (const auto& c : o.value("components", json::array())) {
            if (c["type"] == "GameController") rate = c["moneyPerColorIngredient"].get<float>();
            if (c["type"] == "CustomColorPicker") colours += static_cast<int>(c["colors"].size());
        }
    return static_cast<int>(rate * static_cast<float>(colours));
}

size_t BirdCount(const std::string& level) {
    const json scene = ReadJson(Content / "scenes" / (level + ".json"));
    size_t birds = 0;
    for (const auto& o : scene["objects"])
        for (const auto& c : o.value("components", json::array())) birds += c["type"] == "Bird";
    return birds;
}

// The playable position of the first puzzle met two at a time, with at least four birds of which
// two are each one colour: its first two drags solve those two and leave the level unwon.
int PairedPuzzle() {
    const std::vector<std::string> levels = PlayableScenes();
    for (size_t p = 6; p < levels.size(); ++p) {
        const json scene = ReadJson(Content / "scenes" / (levels[p] + ".json"));
        int threshold = 0, birds = 0, mixes = 0;
        for (const auto& o : scene["objects"])
            for (const auto& c : o.value("components", json::array())) {
                if (c["type"] == "GameController") threshold = c["hardMatchThreshold"].get<int>();
                if (c["type"] == "CustomColorPicker") {
                    ++birds;
                    mixes += c["colors"].size() != 1;
                }
            }
        if (threshold == 2 && birds >= 4 && birds - mixes >= 2) return static_cast<int>(p);
    }
    ADD_FAILURE() << "no puzzle with two one-colour birds met in pairs";
    return 6;
}

// The playable position of the first puzzle whose birds all wait for one batch and each mix two
// colours, with one drag per colour (one shape may serve two birds): its first four drags meet
// two birds, a soft match of two.
int SoftMatchPuzzle() {
    const std::vector<std::string> levels = PlayableScenes();
    for (size_t p = 6; p < levels.size(); ++p) {
        const json scene = ReadJson(Content / "scenes" / (levels[p] + ".json"));
        int threshold = 0, birds = 0, pairs = 0, drags = 0;
        for (const auto& o : scene["objects"])
            for (const auto& c : o.value("components", json::array())) {
                if (c["type"] == "GameController") threshold = c["hardMatchThreshold"].get<int>();
                if (c["type"] == "CustomColorPicker") {
                    ++birds;
                    pairs += c["colors"].size() == 2;
                }
            }
        const json solution = ReadJson(Content / "solutions" / (levels[p] + ".json"));
        for (const auto& st : solution["steps"]) drags += st.contains("drag");
        if (threshold >= 3 && birds == threshold && pairs == birds && drags >= 2 * birds - 1 &&
            drags <= 2 * birds)
            return static_cast<int>(p);
    }
    ADD_FAILURE() << "no puzzle of two-colour birds solved all at once";
    return 6;
}

int Solved(const std::vector<bool>& flags) {
    return static_cast<int>(std::count(flags.begin(), flags.end(), true));
}

class Play : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("tw_e2e_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
    }
    void TearDown() override {
        engine::Prefs::Close();
        engine::Statics::ResetAll();
        std::filesystem::remove_all(dir);
    }

    // Runs the game headless without GL on `script` until the script quits.
    void Run(const json& script, std::vector<std::string> extra = {}) {
        const std::string path = (dir / "script.json").string();
        std::ofstream(path) << script.dump();
        std::vector<std::string> args = {
            "--null-renderer", "--data-dir", (dir / "data").string(), "--input-script", path,
            "--frames",        "20000"};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto r = RunTintwell(args);
        ASSERT_EQ(r.status, 0) << r.output;
    }
    static json Solution(const std::string& level) {
        return ReadJson(Content / "solutions" / (level + ".json"));
    }
    static constexpr size_t EveryDrag = 1000;
    // The first `drags` drags of a level's solution (EveryDrag: all of them), then quit.
    static json FirstDrags(const std::string& level, size_t drags) {
        json s = Solution(level), steps = json::array();
        int frame = 0;
        for (const auto& st : s["steps"]) {
            if (!st.contains("drag") || steps.size() == drags) break;
            steps.push_back(st);
            frame = st["frame"].get<int>() + st["drag"]["frames"].get<int>() + 2;
        }
        steps.push_back({{"frame", frame + 60}, {"quit", 0}});
        s["steps"] = steps;
        return s;
    }
    // What the last process stored (the store is opened read-mostly in this process).
    int Stored(const std::string& key, int fallback = -1) {
        EXPECT_TRUE(engine::Prefs::OpenFile((dir / "data").string()));
        const int v = engine::Prefs::GetInt(key, fallback);
        engine::Prefs::Close();
        return v;
    }
    std::vector<bool> SolvedFlags(int shownLevel, int birds) {
        EXPECT_TRUE(engine::Prefs::OpenFile((dir / "data").string()));
        std::vector<bool> out;
        for (int b = 0; b < birds; ++b)
            out.push_back(engine::Prefs::GetBool("BirdKEYLevel" + std::to_string(shownLevel) +
                                                 "Number" + std::to_string(b)));
        engine::Prefs::Close();
        return out;
    }

    std::filesystem::path dir;
    // The playable position of the first puzzle: the six tutorial levels come first.
    static constexpr int FirstPuzzle = 6;
};

TEST_F(Play, ABotWinsEveryLevelInOrderAndTheListRepeatsFromTheSeventh) {
    const std::vector<std::string> levels = PlayableScenes();
    ASSERT_GE(levels.size(), 8u);
    int coins = 0;
    // One process per level: each boots into the stored level, plays its solution, presses
    // the win panel's next button and quits; the next process resumes from the store.
    std::vector<std::string> played;
    for (size_t n = 0; n <= levels.size(); ++n) {
        const int position = Stored("levelKey", 0);
        const int shown = Stored("fakeLevelKey", 1);
        ASSERT_GE(position, 0);
        ASSERT_LT(static_cast<size_t>(position), levels.size());
        const std::string& level = levels[static_cast<size_t>(position)];
        SCOPED_TRACE(level + " shown as " + std::to_string(shown));
        EXPECT_EQ(shown, static_cast<int>(n) + 1);  // the shown number never wraps
        // A scene met again under a new number starts with no bird solved.
        for (bool solved : SolvedFlags(shown, 12)) EXPECT_FALSE(solved);

        Run(Solution(level));
        coins += Payout(level);
        EXPECT_EQ(Stored("coin"), coins);
        EXPECT_EQ(Stored("fakeLevelKey"), shown + 1);
        const int next = static_cast<size_t>(position) + 1 < levels.size() ? position + 1 : 6;
        EXPECT_EQ(Stored("levelKey"), next);
        played.push_back(level);
    }
    // Every scene once, then the list went on at its seventh entry.
    EXPECT_EQ(played.back(), levels[6]);
    EXPECT_EQ(std::set<std::string>(played.begin(), played.end()).size(), levels.size());

    // Analytics, appended across all those processes, heard every win under the number the
    // player saw, which kept counting when the levels repeated.
    std::ifstream log(dir / "data" / "analytics.jsonl");
    // Each level was started by its first press (the start overlay) under the same number.
    std::vector<int> started, completed, expected;
    for (std::string line; std::getline(log, line);) {
        const json event = json::parse(line);
        if (event["event"] == "level_started") started.push_back(event["level"].get<int>());
        if (event["event"] == "level_completed") completed.push_back(event["level"].get<int>());
    }
    for (size_t n = 1; n <= played.size(); ++n) expected.push_back(static_cast<int>(n));
    EXPECT_EQ(started, expected);
    EXPECT_EQ(completed, expected);
    // The boot step turned advertiser tracking on and stored the choice.
    EXPECT_EQ(Stored("advertiserTrackingEnabled"), 1);
}

// The same solutions on a tall phone and a landscape window: the board points of the drags go
// through whatever view the framing gives, and the next button is where the win panel puts it.
TEST_F(Play, ABotWinsEveryLevelOnATallPhoneAndInLandscape) {
    const std::vector<std::string> levels = PlayableScenes();
    for (const char* window : {"1080x2340", "1920x1080"}) {
        for (size_t p = 0; p < levels.size(); ++p) {
            SCOPED_TRACE(levels[p] + " at " + window);
            std::filesystem::remove_all(dir / "data");
            std::filesystem::create_directories(dir / "data");
            Run(Solution(levels[p]), {"--window", window, "--level", std::to_string(p)});
            // Won (every bird stored as solved) and moved on by the win panel's button.
            for (bool solved : SolvedFlags(1, static_cast<int>(BirdCount(levels[p]))))
                EXPECT_TRUE(solved);
            EXPECT_EQ(Stored("fakeLevelKey"), 2);
        }
    }
}

TEST_F(Play, SolvedBirdsStayHiddenAfterARestartAndTheLevelIsWonWithTheRest) {
    // A puzzle of one-colour birds in pairs, played as level one: its first two drags solve two
    // birds together; then the game is quit.
    const int position = PairedPuzzle();
    const std::string level = PlayableScenes().at(static_cast<size_t>(position));
    const int birds = static_cast<int>(BirdCount(level));
    const std::vector<std::string> at = {"--level", std::to_string(position)};
    Run(FirstDrags(level, 2), at);
    EXPECT_EQ(Solved(SolvedFlags(1, birds)), 2);
    EXPECT_EQ(Stored("levelKey", 0), 0);

    // A new process plays the whole solution: the shapes start where the level authored them,
    // and its first two drags now land on hidden birds; the rest solves the other birds and wins.
    Run(Solution(level), at);
    EXPECT_EQ(Solved(SolvedFlags(1, birds)), birds);
    EXPECT_EQ(Stored("levelKey"), position + 1);
    EXPECT_EQ(Stored("fakeLevelKey"), 2);
}

TEST_F(Play, TheRetryButtonClearsTheLevelsSolvedBirds) {
    const int position = PairedPuzzle();
    const std::string level = PlayableScenes().at(static_cast<size_t>(position));
    json script = FirstDrags(level, 2);
    // The HUD's retry button, top left (130 px at the design size, half that on this window).
    const int quit = script["steps"].back()["frame"].get<int>();
    script["steps"].back() = {{"frame", quit}, {"space", "screen"}, {"tap", {{"at", {50, 918}}}}};
    script["steps"].push_back({{"frame", quit + 40}, {"quit", 0}});
    Run(script, {"--level", std::to_string(position)});
    EXPECT_EQ(Solved(SolvedFlags(1, static_cast<int>(BirdCount(level)))), 0);
    EXPECT_EQ(Stored("levelKey", 0), 0);
    EXPECT_EQ(Stored("fakeLevelKey", 1), 1);
}

// ---- screenshots -----------------------------------------------------------------------------

TEST_F(Play, LevelsLookAsTheirReferenceImages) {
    struct Shot {
        const char* name;
        size_t drags;  // of the solution, before the picture
        int after;     // frames after the last drag
        int position;  // --level
        const char* window;
        const char* device = "";  // the device's language, when not English
    };
    // A tall phone and a landscape window, the shapes the layout has to get right.
    const Shot shots[] = {
        // The first puzzle teaches: its hint sits in a row of the top band.
        {"LevelStartTallPhone", 0, 0, FirstPuzzle, "1080x2340"},
        {"LevelStartLandscape", 0, 0, FirstPuzzle + 4, "1920x1080"},
        // Two birds soft-matched: numbers 1 and 2 and half-filled dashed outlines.
        {"TwoSoftMatched", 4, 30, SoftMatchPuzzle(), "1080x2340"},
        // The win panel once it has entered, after the last batch flew to the bar.
        {"WinPanel", EveryDrag, 150, FirstPuzzle + 1, "1920x1080"},
        // The first two lessons, their hands halfway through a loop.
        {"TutorialDragHand", 0, 0, 0, "1080x2340"},
        {"TutorialColourMixHand", 0, 0, 1, "1080x2340"},
        // On a phone set to Chinese: a lesson's caption and the HUD, and the win card.
        {"TutorialDragHandChinese", 0, 0, 0, "1080x2340", "LANGUAGE=zh_CN"},
        {"WinPanelChinese", EveryDrag, 150, FirstPuzzle + 1, "1920x1080", "LANGUAGE=zh_CN"},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        json script = FirstDrags(PlayableScenes().at(static_cast<size_t>(s.position)), s.drags);
        script["steps"].erase(script["steps"].end() - 1);  // no quit: --frames ends the run
        int frames = 40;
        if (!script["steps"].empty())
            frames = script["steps"].back()["frame"].get<int>() +
                     script["steps"].back()["drag"]["frames"].get<int>() + 2 + s.after;
        const std::string shot = (dir / (std::string(s.name) + ".png")).string();
        const std::string path = (dir / "script.json").string();
        std::ofstream(path) << script.dump();
        std::filesystem::remove_all(dir / "data");
        const auto r =
            RunTintwell({"--headless", "--window", s.window, "--data-dir", (dir / "data").string(),
                         "--level", std::to_string(s.position), "--input-script", path, "--frames",
                         std::to_string(frames), "--screenshot", shot},
                        s.device);
        ASSERT_EQ(r.status, 0) << r.output;
        const std::string reference =
            std::string(TW_SOURCE_DIR) + "/tests/e2e/golden/" + s.name + ".png";
        testsupport::ExpectScreenshotMatches(shot, reference);
    }
}

// The settings panel opened as a player does, on a phone set to English and on one set to
// Chinese: every row, the language switch at the side of the language in use.
TEST_F(Play, TheSettingsPanelLooksAsItsReferenceInEachLanguage) {
    const json script = {
        {"steps",
         json::array({{{"frame", 20}, {"space", "viewport"}, {"tap", {{"at", {0.903, 0.955}}}}}})}};
    const std::string path = (dir / "script.json").string();
    std::ofstream(path) << script.dump();
    for (const auto& [name, device] :
         {std::pair{"SettingsPanel", ""}, std::pair{"SettingsPanelChinese", "LANGUAGE=zh_CN"}}) {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(dir / "data");
        const std::string shot = (dir / (std::string(name) + ".png")).string();
        const auto r = RunTintwell({"--headless", "--window", "1080x2340", "--data-dir",
                                    (dir / "data").string(), "--level", std::to_string(FirstPuzzle),
                                    "--input-script", path, "--frames", "50", "--screenshot", shot},
                                   device);
        ASSERT_EQ(r.status, 0) << r.output;
        testsupport::ExpectScreenshotMatches(
            shot, std::string(TW_SOURCE_DIR) + "/tests/e2e/golden/" + name + ".png");
    }
}

// A tap on a bird of the first puzzle opens its hint panel, one dot per recipe colour: with
// colour assist off it looks as it always has; on, each dot wears its paint's mark.
TEST_F(Play, ABirdsHintPanelShowsEachPaintsMarkOnlyWithColourAssistOn) {
    const std::string level = PlayableScenes().at(FirstPuzzle);
    const json scene = ReadJson(Content / "scenes" / (level + ".json"));
    json bird;
    for (const auto& o : scene["objects"])
        for (const auto& c : o.value("components", json::array()))
            if (c["type"] == "Bird" && bird.is_null()) bird = o["transform"]["position"];
    ASSERT_FALSE(bird.is_null());
    const json script = {
        {"space", "board"},
        {"steps", json::array({{{"frame", 40}, {"tap", {{"at", {bird[0], bird[2]}}}}}})}};
    const std::string path = (dir / "script.json").string();
    std::ofstream(path) << script.dump();
    for (const bool assist : {false, true}) {
        SCOPED_TRACE(assist ? "assist on" : "assist off");
        std::filesystem::remove_all(dir / "data");
        std::filesystem::create_directories(dir / "data");
        ASSERT_TRUE(engine::Prefs::OpenFile((dir / "data").string()));
        engine::Prefs::SetInt("ColorAssistKEY", assist ? 1 : 0);
        engine::Prefs::Close();
        const std::string name = assist ? "HintPanelColourAssist" : "HintPanel";
        const std::string shot = (dir / (name + ".png")).string();
        const auto r =
            RunTintwell({"--headless", "--window", "1080x2340", "--data-dir",
                         (dir / "data").string(), "--level", std::to_string(FirstPuzzle),
                         "--input-script", path, "--frames", "75", "--screenshot", shot});
        ASSERT_EQ(r.status, 0) << r.output;
        testsupport::ExpectScreenshotMatches(
            shot, std::string(TW_SOURCE_DIR) + "/tests/e2e/golden/" + name + ".png");
    }
}

// Colour assist switched on as a player does (the settings button, the switch, close), then the
// first drags of a level: every paint wears its mark, the overlaps show the marks of what they mix
// and each bird its recipe's marks. The choice is stored for the next start.
TEST_F(Play, ColourAssistSwitchedOnInTheSettingsMarksEveryPaintAndRecipe) {
    const int position = SoftMatchPuzzle();
    const std::string level = PlayableScenes().at(static_cast<size_t>(position));
    const size_t drags = 4;
    json script = FirstDrags(level, drags);
    script["steps"].erase(script["steps"].end() - 1);  // no quit: --frames ends the run
    const int shift = 120;  // the solution's drags start after the panel is closed again
    for (auto& st : script["steps"]) st["frame"] = st["frame"].get<int>() + shift;
    const json taps = json::array({
        {{"frame", 20}, {"space", "viewport"}, {"tap", {{"at", {0.903, 0.955}}}}},  // settings
        {{"frame", 55}, {"space", "viewport"}, {"tap", {{"at", {0.745, 0.448}}}}},  // the switch
        {{"frame", 90}, {"space", "viewport"}, {"tap", {{"at", {0.5, 0.302}}}}},    // close
    });
    script["steps"].insert(script["steps"].begin(), taps.begin(), taps.end());
    const int frames = script["steps"].back()["frame"].get<int>() +
                       script["steps"].back()["drag"]["frames"].get<int>() + 32;
    const std::string shot = (dir / "ColourAssist.png").string();
    const std::string path = (dir / "script.json").string();
    std::ofstream(path) << script.dump();
    const auto r =
        RunTintwell({"--headless", "--window", "1080x2340", "--data-dir", (dir / "data").string(),
                     "--level", std::to_string(position), "--input-script", path, "--frames",
                     std::to_string(frames), "--screenshot", shot});
    ASSERT_EQ(r.status, 0) << r.output;
    testsupport::ExpectScreenshotMatches(
        shot, std::string(TW_SOURCE_DIR) + "/tests/e2e/golden/ColourAssistTallPhone.png");
    EXPECT_EQ(Stored("ColorAssistKEY"), 1);
}

}  // namespace
