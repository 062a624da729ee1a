// The puzzle of the day and the endless run in the shipped game, in this process: the streak over
// sequences of days, the day's board made alike from its date, a generation that fails, and both
// modes opened from the HUD, won by the proof's drags through the touch path, paid and stored on a
// real SQLite store that a restart reads back, with the level list's keys left as they were.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackendNull.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/input/InputScript.h"
#include "engine/prefs/Prefs.h"
#include "engine/text/StringTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/board/GameController.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelCounterUI.h"
#include "game/flow/LevelTransitionUI.h"
#include "game/flow/SceneController.h"
#include "game/modes/Day.h"
#include "game/modes/ModeMenu.h"
#include "game/modes/Modes.h"
#include "game/modes/Progress.h"
#include "game/puzzles/LevelEntry.h"
#include "game/targets/Bird.h"
#include "tests/support/ShippedGame.h"
#include "tools/level_tools/GeneratorProof.h"

namespace {

using Tintwell::Managers::SceneController;
using Tintwell::Modes::Day;
using Tintwell::Modes::DailyRecord;
using Tintwell::Modes::Modes;
using Tintwell::Puzzles::LevelEntry;
using Tintwell::Puzzles::Proof;
using Tintwell::Puzzles::Prover;

TEST(Streak, DaysSolvedInARowCountAndAGapOrTheClockSetBackDoNotBreakTheRule) {
    struct Case {
        const char* what;
        std::vector<int> days;  // the days solved, in the order the player solved them
        int solvedDay, streak;  // the record after them
        int shownOn, shown;     // the streak shown on that day
    };
    const Case cases[] = {
        {"one day", {20270105}, 20270105, 1, 20270105, 1},
        {"next days add one", {20270105, 20270106, 20270107}, 20270107, 3, 20270108, 3},
        {"a gap starts again", {20270105, 20270106, 20270108}, 20270108, 1, 20270108, 1},
        {"the same day twice counts once", {20270105, 20270105, 20270106}, 20270106, 2, 20270106, 2},
        {"the clock set back changes nothing",
         {20270105, 20270106, 20270103, 20270107}, 20270107, 3, 20270102, 3},
        {"over a year's end", {20261231, 20270101}, 20270101, 2, 20270101, 2},
        {"over a leap day", {20280228, 20280229, 20280301}, 20280301, 3, 20280301, 3},
        {"a day missed shows no streak", {20270105, 20270106}, 20270106, 2, 20270108, 0},
    };
    for (const Case& c : cases) {
        DailyRecord r;
        for (int day : c.days) r = Tintwell::Modes::DailyAfterWin(r, day);
        EXPECT_EQ(r.solvedDay, c.solvedDay) << c.what;
        EXPECT_EQ(r.streak, c.streak) << c.what;
        EXPECT_EQ(Tintwell::Modes::StreakShown(r, c.shownOn), c.shown) << c.what;
    }
    // Days that are no date leave the record alone; a damaged record starts again.
    EXPECT_EQ(Tintwell::Modes::DailyAfterWin({20270105, 4}, 20270230).streak, 4);
    EXPECT_EQ(Tintwell::Modes::DailyAfterWin({20271345, 9}, 20270106).streak, 1);
}

TEST(Streak, DayNumbersCountEveryCalendarDayOnce) {
    // Every day from 1999 to 2101 follows the one before, and reads back as itself.
    int number = Tintwell::Modes::DayNumber({1999, 1, 1});
    Day d{1999, 1, 1};
    for (int i = 0; i < 37000; ++i, ++number) {
        ASSERT_EQ(Tintwell::Modes::DayNumber(d), number) << Tintwell::Modes::DayKey(d);
        const Day back = Tintwell::Modes::DayFromNumber(number);
        ASSERT_EQ(Tintwell::Modes::DayKey(back), Tintwell::Modes::DayKey(d));
        d = Tintwell::Modes::DayFromNumber(number + 1);
    }
    EXPECT_EQ(Tintwell::Modes::DayNumber({1970, 1, 1}), 0);
    EXPECT_EQ(Tintwell::Modes::DayNumber({2000, 3, 1}), 11017);
    EXPECT_EQ(Tintwell::Modes::Weekday({2027, 1, 5}), 1);  // a Tuesday
    EXPECT_FALSE(Tintwell::Modes::ValidDay({2100, 2, 29}));
    EXPECT_TRUE(Tintwell::Modes::ValidDay({2000, 2, 29}));
}

TEST(Streak, TheRunGrowsHarderWithEveryBoardUpToItsCapAndTheWeekClimbsFromFourToSix) {
    double before = Tintwell::Modes::EndlessDifficulty(0);
    for (int place = 1; place < 60; ++place) {
        const double d = Tintwell::Modes::EndlessDifficulty(place);
        EXPECT_GE(d, before) << place;
        EXPECT_LE(d, Tintwell::Modes::EndlessCap) << place;
        before = d;
    }
    EXPECT_LT(Tintwell::Modes::EndlessDifficulty(0), Tintwell::Modes::EndlessDifficulty(1));
    EXPECT_EQ(before, Tintwell::Modes::EndlessCap);
    EXPECT_EQ(Tintwell::Modes::EndlessDifficulty(2147483647), Tintwell::Modes::EndlessCap);
    EXPECT_EQ(Tintwell::Modes::DailyDifficulty({2027, 1, 4}), 4.0);   // a Monday
    EXPECT_EQ(Tintwell::Modes::DailyDifficulty({2027, 1, 10}), 6.0);  // a Sunday
}

// Takes every layout it is shown, and keeps what it was shown.
class AcceptEvery : public Prover {
public:
    Proof Prove(const LevelEntry& entry, double lo, double hi) override {
        shown.push_back(Tintwell::Puzzles::EntryText(entry));
        Proof p;
        p.accepted = true;
        p.difficulty = (lo + hi) / 2;
        return p;
    }
    std::vector<std::string> shown;
};

class RefuseEvery : public Prover {
public:
    Proof Prove(const LevelEntry&, double, double) override {
        Proof p;
        p.why = "refused for the test";
        return p;
    }
};

// Gives the proofs another prover made of the same layouts (so the level tools' prover, which
// needs the engine to itself, runs before the game does); any other layout is refused.
class Replay : public Prover {
public:
    explicit Replay(std::map<std::string, Proof> proofs) : _proofs(std::move(proofs)) {}
    Proof Prove(const LevelEntry& entry, double, double) override {
        auto it = _proofs.find(Tintwell::Puzzles::EntryText(entry));
        return it != _proofs.end() ? it->second : Proof{};
    }

private:
    std::map<std::string, Proof> _proofs;
};

class Record : public Prover {
public:
    explicit Record(Prover& inner) : _inner(inner) {}
    Proof Prove(const LevelEntry& entry, double lo, double hi) override {
        Proof p = _inner.Prove(entry, lo, hi);
        if (p.accepted) proofs[Tintwell::Puzzles::EntryText(entry)] = p;
        return p;
    }
    std::map<std::string, Proof> proofs;

private:
    Prover& _inner;
};

class ModesGame : public testsupport::ShippedGameTest {
protected:
    void SetUp() override {
        ShippedGameTest::SetUp();
        if (HasFatalFailure()) return;
        data = std::filesystem::temp_directory_path() /
               ("tw_modes_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        Open();
    }
    void TearDown() override {
        engine::Statics::ResetAll();
        engine::Prefs::Close();
        std::filesystem::remove_all(data);
    }
    // A new process of the game on the same store.
    void Open() {
        engine::Audio::SetBackend(std::make_unique<engine::AudioBackendNull>(true));
        ASSERT_TRUE(engine::Prefs::OpenFile(data.string()));
    }
    void Restart() {
        engine::Prefs::Close();
        testsupport::OpenShippedGame();
        Open();
    }

    static void Frame() { engine::Engine::RunFrame(1.0f / 60.0f); }
    static std::string ScenePath() { return engine::SceneManager::GetActiveScene()->path(); }
    // Boots as the executable does, at the list's place and number stored, and runs until the
    // level has had its first frame.
    void Boot() {
        ASSERT_TRUE(engine::SceneManager::LoadScene(0));
        for (int i = 0; i < 20 && !engine::FindFirst<Tintwell::Core::GameController>(); ++i)
            Frame();
        ASSERT_NE(engine::FindFirst<Tintwell::Core::GameController>(), nullptr);
        Frame();
    }
    // Runs until a scene whose path holds `part` has had its first frames.
    void FramesUntilScene(const std::string& part) {
        for (int i = 0; i < 30 && ScenePath().find(part) == std::string::npos; ++i) Frame();
        ASSERT_NE(ScenePath().find(part), std::string::npos) << ScenePath();
        Frame();
        Frame();
    }
    static engine::Button* ButtonNamed(const std::string& name) {
        for (engine::Button* b : engine::FindAll<engine::Button>(true))
            if (b->gameObject()->name() == name) return b;
        return nullptr;
    }
    // A finger's tap on a shown HUD element, found by name where the layout put it.
    static void Tap(const std::string& element) {
        std::string error;
        const nlohmann::json script = {{"steps", {{{"frame", 0}, {"tap", {{"on", element}}}}}}};
        ASSERT_TRUE(engine::InputScript::Parse(script.dump(), element, &error)) << error;
        for (int i = 0; i < 4; ++i) Frame();
        engine::InputScript::Reset();
    }
    // The HUD's level button opens the menu.
    static Tintwell::Modes::ModeMenu* OpenMenu() {
        Tap("Level Button");
        return engine::FindFirst<Tintwell::Modes::ModeMenu>();
    }
    // The level label names the board within its rectangle in every language (its pill ends
    // short of the coins on a tall phone).
    static void ExpectLabelFits() {
        engine::Text* text = engine::FindFirst<Tintwell::UI::LevelCounterUI>()->currentLevelText;
        for (const std::string& language : engine::StringTable::Languages()) {
            ASSERT_TRUE(engine::StringTable::SetLanguage(language));
            ASSERT_TRUE(text->Layout());
            EXPECT_LE(text->layout().width(), text->rectTransform()->rect().width + 0.5f)
                << language << ": \"" << text->text() << "\"";
            EXPECT_EQ(text->layout().missingGlyphs(), 0) << text->text();
        }
        ASSERT_TRUE(engine::StringTable::SetLanguage("en"));
    }
    static std::string LevelLabel() {
        return engine::FindFirst<Tintwell::UI::LevelCounterUI>()->currentLevelText->text();
    }
    void StoreListPlace() {
        engine::Prefs::SetInt(SceneController::levelKey, ListPosition);
        engine::Prefs::SetInt(SceneController::fakeLevelKey, ListNumber);
    }
    void ExpectListKeysAsBefore() {
        EXPECT_EQ(engine::Prefs::GetInt(SceneController::levelKey), ListPosition);
        EXPECT_EQ(engine::Prefs::GetInt(SceneController::fakeLevelKey), ListNumber);
    }

    std::filesystem::path data;
    // A player on the list's ninth scene, shown as level 15 (a second pass would show it so).
    static constexpr int ListPosition = 8, ListNumber = 15;
};

TEST_F(ModesGame, TheSameDateGivesTheSameBoardAndAnotherDateAnother) {
    auto boardOf = [](const Day& day) {
        auto prover = std::make_shared<AcceptEvery>();
        Modes::SetProverFactory([prover](const nlohmann::json&) {
            struct Shared : Prover {
                std::shared_ptr<AcceptEvery> p;
                Proof Prove(const LevelEntry& e, double lo, double hi) override {
                    return p->Prove(e, lo, hi);
                }
            };
            auto s = std::make_unique<Shared>();
            s->p = prover;
            return s;
        });
        std::string error;
        EXPECT_TRUE(Modes::OpenDaily(day, &error)) << error;
        const std::string scene = SceneController::Board() ? SceneController::Board()->SceneText() : "";
        Modes::Reset();
        return scene;
    };
    const std::string first = boardOf({2027, 1, 5});
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(boardOf({2027, 1, 5}), first);
    EXPECT_NE(boardOf({2027, 1, 6}), first);
    EXPECT_NE(boardOf({2028, 1, 5}), first);
}

TEST_F(ModesGame, AGenerationThatFailsReportsAndLeavesThePlayerOnTheirLevel) {
    StoreListPlace();
    Boot();
    if (HasFatalFailure()) return;
    const std::string level = ScenePath();
    Modes::SetProverFactory([](const nlohmann::json&) { return std::make_unique<RefuseEvery>(); });
    auto* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->levelsButton->gameObject()->activeSelf());  // already on the list
    engine::LogCapture log;
    Tap("Daily Button");
    Tap("Endless Button");
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2) << log.Text();
    EXPECT_NE(log.Text().find("puzzle of the day"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("refused for the test"), std::string::npos) << log.Text();
    EXPECT_EQ(ScenePath(), level);
    EXPECT_EQ(SceneController::Board(), nullptr);
    EXPECT_TRUE(menu->message->activeSelf());
    EXPECT_TRUE(menu->dailyButton->interactable());
    EXPECT_EQ(LevelLabel(), "Level 15");
    ExpectListKeysAsBefore();
}

TEST_F(ModesGame, AnEndlessBoardThatCannotFollowSendsThePlayerBackToTheList) {
    StoreListPlace();
    Boot();
    if (HasFatalFailure()) return;
    const std::string level = ScenePath();
    Modes::SetProverFactory([](const nlohmann::json&) { return std::make_unique<AcceptEvery>(); });
    ASSERT_NE(OpenMenu(), nullptr);
    Tap("Endless Button");
    FramesUntilScene("endless-0");
    // Won (as the board's last match does it), and then the next board proves nothing: the next
    // button goes back to the list.
    SceneController::StoreAdvance();
    Tintwell::Managers::GameManager::GameSuccess();
    EXPECT_EQ(engine::Prefs::GetInt(Tintwell::Modes::EndlessPlaceKey), 1);
    Modes::SetProverFactory([](const nlohmann::json&) { return std::make_unique<RefuseEvery>(); });
    engine::LogCapture log;
    auto* ends = engine::FindFirst<Tintwell::UI::LevelTransitionUI>();
    ASSERT_NE(ends, nullptr);
    ends->nextButton->Press();
    FramesUntilScene(level);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << log.Text();
    EXPECT_NE(log.Text().find("board 2 of the endless run"), std::string::npos) << log.Text();
    EXPECT_EQ(SceneController::Board(), nullptr);
    EXPECT_EQ(LevelLabel(), "Level 15");
    ExpectListKeysAsBefore();
}

// A board whose scene does not build: the loader's one report, and the level still running.
class BrokenBoard : public Tintwell::Managers::BoardSource {
public:
    const std::string& ScenePath() const override { return path; }
    const std::string& SceneText() const override { return text; }
    void StoreWin() override {}
    bool Advance() override { return false; }
    std::string BirdKey(int) const override { return "BirdKEYBroken"; }
    void Label(std::string& out) const override { out = "Broken"; }
    std::string path = "boards/broken.json";
    std::string text = R"({"objects": [{"id": 1, "components": [{"type": "NoSuchThing"}]}]})";
};

TEST_F(ModesGame, ABoardWhoseSceneDoesNotBuildLeavesThePlayerOnTheirLevel) {
    StoreListPlace();
    Boot();
    if (HasFatalFailure()) return;
    const std::string level = ScenePath();
    BrokenBoard broken;
    engine::LogCapture log;
    SceneController::PlayBoard(&broken);
    auto* host = engine::FindFirst<Tintwell::Core::GameController>();
    host->StartRoutine(SceneController::CurrentLevel());
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << log.Text();
    EXPECT_NE(log.Text().find("boards/broken.json"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("NoSuchThing"), std::string::npos) << log.Text();
    EXPECT_EQ(ScenePath(), level);
    EXPECT_EQ(SceneController::Board(), nullptr);
    EXPECT_FALSE(engine::Engine::quitRequested());
}

// The drags of a proof's solution, as the game's input script, without its quit: the test goes on.
std::string ScriptWithoutQuit(const std::string& script) {
    nlohmann::json j = nlohmann::json::parse(script);
    nlohmann::json steps = nlohmann::json::array();
    for (const auto& step : j["steps"])
        if (!step.contains("quit")) steps.push_back(step);
    j["steps"] = steps;
    return j.dump();
}

TEST_F(ModesGame, BothModesAreWonByTouchPayCoinsAndKeepTheirProgressAcrossARestart) {
    // The proofs first: the level tools' prover runs the solver in this process, on an engine of
    // its own, so it goes before the game starts (its checker's framing pass is left out).
    const Day today = Tintwell::Modes::LocalToday();
    std::map<std::string, Proof> proofs;
    {
        tools::ContentProver content(testsupport::ShippedContent().string(),
                                     Tintwell::Modes::BaseScene);
        content.everyRule = false;
        Record record(content);
        ASSERT_TRUE(Tintwell::Puzzles::Generate(Tintwell::Modes::DailySeed(today),
                                                Tintwell::Modes::DailyDifficulty(today), record)
                        .ok);
        for (int place : {0, 1})
            ASSERT_TRUE(Tintwell::Puzzles::Generate(Tintwell::Modes::EndlessSeed(place),
                                                    Tintwell::Modes::EndlessDifficulty(place),
                                                    record)
                            .ok);
        proofs = record.proofs;
    }
    Restart();
    if (HasFatalFailure()) return;
    auto useProofs = [&] {
        Modes::SetProverFactory([&](const nlohmann::json&) { return std::make_unique<Replay>(proofs); });
    };
    useProofs();
    StoreListPlace();
    Boot();
    if (HasFatalFailure()) return;
    const std::string level = ScenePath();
    int wins = 0;
    Tintwell::Managers::GameManager::onLevelSuccess.AddFunctor(this, [&] { ++wins; });

    // Plays the board's own solution, as the maker writes it, through the touch path; its last
    // step taps the win panel's next button.
    auto win = [&](const char* what) {
        const Tintwell::Puzzles::Generated* board = Modes::Current();
        ASSERT_NE(board, nullptr) << what;
        ASSERT_FALSE(board->proof.script.empty()) << what;
        std::string error;
        ASSERT_TRUE(engine::InputScript::Parse(ScriptWithoutQuit(board->proof.script), what, &error))
            << error;
        const int before = wins;
        for (int i = 0; i < 3000 && wins == before; ++i) Frame();
        ASSERT_EQ(wins, before + 1) << what;
    };
    auto finishScript = [&] {
        for (int i = 0; i < 600 && !engine::InputScript::finished(); ++i) Frame();
        engine::InputScript::Reset();
    };

    // The day's puzzle, from the HUD.
    auto* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    const int coins = engine::Prefs::GetInt("coin");
    Tap("Daily Button");
    FramesUntilScene("daily-");
    EXPECT_EQ(LevelLabel(), "Daily");
    ExpectLabelFits();
    win("the day's puzzle");
    if (HasFatalFailure()) return;
    const int afterDaily = engine::Prefs::GetInt("coin");
    EXPECT_GT(afterDaily, coins);
    EXPECT_EQ(engine::Prefs::GetInt(Tintwell::Modes::DailySolvedKey), Tintwell::Modes::DayKey(today));
    EXPECT_EQ(engine::Prefs::GetInt(Tintwell::Modes::DailyStreakKey), 1);
    ExpectListKeysAsBefore();
    // Its next button goes back to the list, where the player was.
    finishScript();
    FramesUntilScene(level);
    EXPECT_EQ(LevelLabel(), "Level 15");
    EXPECT_EQ(SceneController::Board(), nullptr);
    // The board's birds were its own: the list's level of that number has none solved.
    EXPECT_FALSE(engine::Prefs::HasKey(Tintwell::Core::Bird::PrefKey(ListNumber, 0)));
    EXPECT_TRUE(engine::Prefs::HasKey("BirdKEYDailyNumber0"));

    // The endless run: won, stored, and its next button plays the run's next board.
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    Tap("Endless Button");
    FramesUntilScene("endless-0");
    EXPECT_EQ(LevelLabel(), "Run 1");
    ExpectLabelFits();
    win("the endless run's first board");
    if (HasFatalFailure()) return;
    EXPECT_GT(engine::Prefs::GetInt("coin"), afterDaily);
    EXPECT_EQ(engine::Prefs::GetInt(Tintwell::Modes::EndlessPlaceKey), 1);
    ExpectListKeysAsBefore();
    finishScript();
    FramesUntilScene("endless-1");
    EXPECT_EQ(LevelLabel(), "Run 2");
    // Back to the list from the menu's own button.
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->levelsButton->gameObject()->activeSelf());
    Tap("Levels Button");
    FramesUntilScene(level);
    ExpectListKeysAsBefore();

    // The next start reads all of it back: the list where it was, the modes where they were.
    const int coinsStored = engine::Prefs::GetInt("coin");
    Restart();
    if (HasFatalFailure()) return;
    useProofs();
    wins = 0;
    Tintwell::Managers::GameManager::onLevelSuccess.AddFunctor(this, [&] { ++wins; });
    Boot();
    if (HasFatalFailure()) return;
    EXPECT_EQ(ScenePath(), level);
    EXPECT_EQ(LevelLabel(), "Level 15");
    EXPECT_EQ(engine::Prefs::GetInt("coin"), coinsStored);
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->dailyStatus->text(), "Solved today! Days in a row: 1");
    EXPECT_EQ(menu->endlessStatus->text(), "Board 2");
    // The day solved opens won and pays nothing twice; the streak stays.
    Tap("Daily Button");
    FramesUntilScene("daily-");
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(engine::Prefs::GetInt("coin"), coinsStored);
    EXPECT_EQ(engine::Prefs::GetInt(Tintwell::Modes::DailyStreakKey), 1);
    ExpectListKeysAsBefore();
}

}  // namespace
