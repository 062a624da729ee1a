/*
 * Generates the boards of the daily puzzle and the endless run and has SceneController play them.
 * An Open call derives a seed and a difficulty, Build proves a layout and makes its scene, and
 * Play hands over the finished GeneratedBoard, which State owns until another replaces it or Reset
 * runs. Progress goes through the stored preferences: StoreWin saves the place after the won
 * board, and Advance rebuilds the endless board from that stored place, so StoreWin has to come
 * first.
 */
#include "game/modes/Modes.h"

#include <cstdio>
#include <optional>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/prefs/Prefs.h"
#include "engine/text/NumberFormat.h"
#include "engine/text/StringTable.h"
#include "game/flow/BoardSource.h"
#include "game/flow/SceneController.h"
#include "game/modes/Progress.h"
#include "game/puzzles/BoardProver.h"
#include "game/puzzles/LevelEntry.h"

namespace Tintwell::Modes {

using Managers::SceneController;

uint64_t DailySeed(const Day& day) {
    // "daily" in the top bytes keeps the days' seeds apart from the endless run's.
    return 0x6461696c79000000ULL + static_cast<uint64_t>(DayKey(day));
}

double DailyDifficulty(const Day& day) {
    // Weekday runs from 0 to 6, so the result spans 4.0 to 6.0. Dividing by a double keeps the
    // thirds: Wednesday gives 4 + 2 / 3.0, about 4.67.
    return 4.0 + Weekday(day) / 3.0;
}

uint64_t EndlessSeed(int place) {
    return 0x656e646c65737300ULL + static_cast<uint64_t>(place < 0 ? 0 : place);
}

double EndlessDifficulty(int place) {
    // Place 3 gives 3.0 + 0.5 * 3 = 4.5, and from place 6 on the result stays at the cap of 6.0. A
    // negative place counts as the first.
    const double d = EndlessStart + EndlessStep * (place < 0 ? 0 : place);
    return d < EndlessCap ? d : EndlessCap;
}

namespace {

// One generated board as SceneController plays it.
class GeneratedBoard final : public Managers::BoardSource {
public:
    Mode mode = Mode::Daily;
    int dayKey = 0;  // the daily's date (yyyymmdd)
    int place = 0;   // the endless run's place
    std::string scenePath, sceneText;
    Puzzles::Generated generated;

    const std::string& ScenePath() const override { return scenePath; }
    const std::string& SceneText() const override { return sceneText; }
    void StoreWin() override;
    bool Advance() override;
    std::string BirdKey(int bird) const override;
    void Label(std::string& out) const override;
};

struct State {
    std::unique_ptr<GeneratedBoard> board;
    Modes::ProverFactory factory;
    std::unique_ptr<Puzzles::Prover> prover;
    std::optional<nlohmann::json> base;  // read at the first board
    // The id of the count hint as JSON text, empty when the bird look has no such object.
    std::string countHintKey;
};
State& S() {
    return engine::Statics::StateOf<State>(&Modes::Reset);
}

std::string BirdKeyOf(Mode mode, int bird) {
    // Bird 2 of a daily board gives "BirdKEYDailyNumber2". The key holds neither date nor place,
    // so a new board would inherit the solved flags of the last one without ClearBirds.
    std::string key = mode == Mode::Daily ? "BirdKEYDailyNumber" : "BirdKEYEndlessNumber";
    key += engine::FormatDecimal(bird);
    return key;
}

// A new board starts with none of its birds solved; the flags of the board before it share
// the mode's keys.
void ClearBirds(Mode mode, size_t birds) {
    const engine::Prefs::Batch together;
    for (size_t i = 0; i < birds; ++i) engine::Prefs::DeleteKey(BirdKeyOf(mode, static_cast<int>(i)));
}

// The base scene and the object of the bird look that prints a recipe's length, read once.
void ReadBase() {
    State& s = S();
    if (s.base) return;
    nlohmann::json base = engine::AssetDatabase::ReadJson(BaseScene);
    const nlohmann::json look = engine::AssetDatabase::ReadJson(BirdLookTemplate);
    std::string key;
    if (look.contains("objects") && look["objects"].is_array())
        for (const auto& part : look["objects"])
            if (part.is_object() && part.value("name", "") == "Count Hint" && part.contains("id"))
                key = part["id"].dump();
    s.countHintKey = key;
    // Set last: when either read throws, `base` stays empty and the next Build reads both again.
    s.base.emplace(std::move(base));
}

// Generates and proves the board for `seed` and makes its scene and reset layout; `name` names
// both ("daily-20270105"). False with `error` when nothing was proved or the scene cannot be made.
bool Build(GeneratedBoard& out, uint64_t seed, double difficulty, const std::string& name,
           std::string* error) {
    State& s = S();
    try {
        ReadBase();
    } catch (const engine::LoadError& e) {
        *error = e.what();
        return false;
    }
    // Made for the first board and kept for later ones, until SetProverFactory or Reset drops it.
    if (!s.prover)
        s.prover = s.factory ? s.factory(*s.base) : std::make_unique<Puzzles::BoardProver>(*s.base);
    Puzzles::Generated g = Puzzles::Generate(seed, difficulty, *s.prover);
    if (!g.ok) {
        *error = "no layout of " + std::to_string(g.attempts) + " was proved (" + g.why + ")";
        return false;
    }
    const std::string layoutPath = "boards/" + name + "-layout.json";
    nlohmann::json scene;
    if (!Puzzles::SceneFromEntry(*s.base, g.entry, layoutPath, s.countHintKey, &scene, error))
        return false;
    try {
        // The scene was made with this path for its reset layout, so the layout has to be
        // registered before the scene is loaded.
        engine::AssetDatabase::AddJson(layoutPath, Puzzles::ResetLayout(g.entry));
    } catch (const engine::LoadError& e) {
        *error = e.what();
        return false;
    }
    // `out` is written only after the last step that can return false, so a failed Advance leaves
    // the board being played as it was.
    out.scenePath = "boards/" + name + ".json";
    out.sceneText = scene.dump();
    out.generated = std::move(g);
    return true;
}

std::string DayText(int key) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", key / 10000, key / 100 % 100, key % 100);
    return text;
}

// Logs the failure and returns false, so a caller can return the call itself. `error` may be null;
// the log then still has the reason.
bool Fail(const std::string& what, const std::string& why, std::string* error) {
    engine::Log::Error("tintwell: %s could not be made: %s", what.c_str(), why.c_str());
    if (error) *error = why;
    return false;
}

bool BuildEndless(GeneratedBoard& out, int place, std::string* error) {
    std::string why;
    if (!Build(out, EndlessSeed(place), EndlessDifficulty(place),
               "endless-" + std::to_string(place), &why))
        return Fail("board " + std::to_string(place + 1) + " of the endless run", why, error);
    out.mode = Mode::Endless;
    out.place = place;
    // Only after a successful build: clearing earlier would wipe the flags of a board the player
    // stays on when the build fails.
    ClearBirds(Mode::Endless, out.generated.entry.birds.size());
    return true;
}

void GeneratedBoard::StoreWin() {
    const engine::Prefs::Batch together;
    if (mode == Mode::Daily) {
        WriteDaily(DailyAfterWin(ReadDaily(), dayKey));
    } else if (place < 2147483647) {
        // Counted from this board's own place, so storing the same win twice writes the same
        // value. The check above keeps place + 1 from overflowing.
        engine::Prefs::SetInt(EndlessPlaceKey, place + 1);
    }
}

bool GeneratedBoard::Advance() {
    // The day has one board: its next button goes back to the list.
    if (mode == Mode::Daily) return false;
    // Rebuilds this same object, so the pointer SceneController holds stays valid. No error text
    // is asked for, as Fail has already logged the reason.
    return BuildEndless(*this, ReadEndlessPlace(), nullptr);
}

std::string GeneratedBoard::BirdKey(int bird) const {
    return BirdKeyOf(mode, bird);
}

// Places count from 0 but are shown from 1. Adding 1LL widens the sum, so even the largest int
// place does not overflow.
void GeneratedBoard::Label(std::string& out) const {
    if (mode == Mode::Daily)
        out = engine::StringTable::Get("mode.daily.label");
    else
        engine::StringTable::Format("mode.endless.label", place + 1LL, out);
}

bool Play(std::unique_ptr<GeneratedBoard> board) {
    State& s = S();
    // Before the move below, which destroys the previous board: SceneController must not point at
    // that one any more by then.
    SceneController::PlayBoard(board.get());
    s.board = std::move(board);
    return true;
}

}  // namespace

bool Modes::OpenDaily(const Day& today, std::string* error) {
    const int key = DayKey(today);
    const std::string what = "the puzzle of the day (" + DayText(key) + ")";
    if (!key) return Fail("the puzzle of the day", "the device's date is not a valid day", error);
    auto board = std::make_unique<GeneratedBoard>();
    std::string why;
    if (!Build(*board, DailySeed(today), DailyDifficulty(today), "daily-" + std::to_string(key),
               &why))
        return Fail(what, why, error);
    board->mode = Mode::Daily;
    board->dayKey = key;
    // A day already solved opens with its birds solved, so it shows as won and pays nothing
    // twice; a day not solved yet starts clean.
    if (ReadDaily().solvedDay != key) ClearBirds(Mode::Daily, board->generated.entry.birds.size());
    // Reached only with a finished board, so each failure above leaves SceneController and the
    // owned board untouched.
    return Play(std::move(board));
}

bool Modes::OpenEndless(std::string* error) {
    auto board = std::make_unique<GeneratedBoard>();
    if (!BuildEndless(*board, ReadEndlessPlace(), error)) return false;
    return Play(std::move(board));
}

void Modes::ReturnToList() {
    // The board itself stays owned by State, since only SceneController's pointer is dropped here.
    SceneController::LeaveBoard();
}

bool Modes::Playing(Mode* mode) {
    const GeneratedBoard* board = S().board.get();
    // Owning a board is not enough, because it outlives ReturnToList; it counts as played only
    // while SceneController points at it.
    if (!board || SceneController::Board() != board) return false;
    if (mode) *mode = board->mode;
    return true;
}

const Puzzles::Generated* Modes::Current() {
    return Playing() ? &S().board->generated : nullptr;
}

void Modes::SetProverFactory(ProverFactory factory) {
    State& s = S();
    s.factory = std::move(factory);
    // Without this, Build would go on using the prover of the previous factory. An empty factory
    // brings back BoardProver.
    s.prover.reset();
}

void Modes::Reset() {
    State& s = S();
    // SceneController holds a plain pointer, so it has to let go before the board is destroyed. A
    // board that is not this one is left in place.
    if (s.board && SceneController::Board() == s.board.get()) SceneController::LeaveBoard();
    s.board.reset();
    s.factory = nullptr;
    s.prover.reset();
    s.base.reset();
    s.countHintKey.clear();
}

}  // namespace Tintwell::Modes
