// What a press in the modes' menu costs before the board's scene loads: generating and proving the
// day's board with the game's own prover, making its scene and registering its reset layout. The
// days of one week (difficulties 4 to 6) and the endless run's first board and its capped one.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Statics.h"
#include "engine/prefs/Prefs.h"
#include "game/GameTypes.h"
#include "game/modes/Day.h"
#include "game/modes/Modes.h"

namespace {

const std::string Content = std::string(TW_SOURCE_DIR) + "/content";

void Open() {
    engine::Statics::ResetAll();
    Tintwell::RegisterContentTypes();
    engine::AssetDatabase::SetRoot(Content);
    engine::Prefs::UseMemory();
}

// One day of the first week of 2027 per iteration, Monday to Sunday and round again.
void OpenTheDaysBoard(benchmark::State& state) {
    Open();
    int day = 0;
    for (auto _ : state) {
        const Tintwell::Modes::Day d{2027, 1, 4 + day % 7};
        std::string error;
        if (!Tintwell::Modes::Modes::OpenDaily(d, &error)) state.SkipWithError(error.c_str());
        ++day;
    }
}
BENCHMARK(OpenTheDaysBoard)->Unit(benchmark::kMillisecond);

// The endless run at a place (0: the first board, 8: the capped difficulty).
void OpenAnEndlessBoard(benchmark::State& state) {
    Open();
    for (auto _ : state) {
        state.PauseTiming();
        Open();  // the run's first board: the base scene is read again
        engine::Prefs::SetInt("EndlessPlace", static_cast<int>(state.range(0)));
        state.ResumeTiming();
        std::string error;
        if (!Tintwell::Modes::Modes::OpenEndless(&error)) state.SkipWithError(error.c_str());
    }
}
BENCHMARK(OpenAnEndlessBoard)->Arg(0)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
