// The two modes beside the level list: the puzzle of the day (one board per date, the same on
// every device) and the endless run (a board per place, harder as the player wins). Each board
// is generated and proved in the game, made into a scene from a shipped puzzle's and handed to
// SceneController to play in the list's place. Static: a mode outlives the scenes it loads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "game/modes/Day.h"
#include "game/puzzles/Generator.h"

namespace Tintwell::Modes {

enum class Mode { Daily, Endless };

// The shipped puzzle whose camera, board, HUD and bird look the generated boards take.
inline constexpr const char* BaseScene = "scenes/Level02.json";
inline constexpr const char* BirdLookTemplate = "assets/templates/BirdLook.json";

// The day's board: its seed from the date alone, and a difficulty a phone proves quickly that
// climbs through the week (Monday 4 to Sunday 6).
uint64_t DailySeed(const Day& day);
double DailyDifficulty(const Day& day);
// The endless run's board at `place` (0 for the first): its own seed, and a difficulty that
// rises half a step per board won from 3 up to EndlessCap. The cap is the highest difficulty
// the browser's build proves within a second even for its slowest boards (bench_generator,
// run-generator-web-bench): past it a player would wait for the next board.
inline constexpr double EndlessStart = 3.0, EndlessStep = 0.5, EndlessCap = 6.0;
uint64_t EndlessSeed(int place);
double EndlessDifficulty(int place);

class Modes {
public:
    // Makes the day's board (or the endless run's at its stored place) and sets it as the
    // board SceneController plays; the caller then starts SceneController::CurrentLevel(). On a
    // failure (no layout proved, a base scene that does not read) it reports once, names the
    // reason in `error`, and nothing changes: the player stays on their level.
    static bool OpenDaily(const Day& today, std::string* error = nullptr);
    static bool OpenEndless(std::string* error = nullptr);
    // Back to the level list at its stored place (the caller loads it).
    static void ReturnToList();

    // The mode of the board being played, when one is.
    static bool Playing(Mode* mode = nullptr);
    // The generation behind the board being played (its proof holds the solution).
    static const Puzzles::Generated* Current();

    // Makes the prover generated layouts are judged by, from the base scene's JSON. The game's
    // is the in-game BoardProver; tests put a prover of their own here.
    using ProverFactory =
        std::function<std::unique_ptr<Puzzles::Prover>(const nlohmann::json& baseScene)>;
    static void SetProverFactory(ProverFactory factory);

    static void Reset();
};

}  // namespace Tintwell::Modes
