// The puzzle loop's two figures: how long the executable takes from process start to the first
// frame of level one, and how fast a bot plays every shipped level on the game logic alone
// (null renderer, scripted input, in-memory store).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Registry.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackendNull.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/input/InputScript.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiTypes.h"
#include "game/GameTypes.h"
#include "game/board/GameController.h"
#include "game/flow/SceneController.h"

namespace {

const std::string Content = std::string(TW_SOURCE_DIR) + "/content";

// Process start to the first frame of level one: the boot scene's frame starts the load, the
// next frame creates the level and runs its first frame, then the run ends (--frames 2). So the
// figure also holds the exit, which a player never waits for; it is an upper bound.
void StartToFirstFrame(benchmark::State& state, const char* renderer) {
    const auto dir = std::filesystem::temp_directory_path() / "tw_bench_start";
    const std::string cmd = std::string("'") + TW_TINTWELL_EXE + "' " + renderer +
                            " --frames 2 --data-dir '" + dir.string() + "' > /dev/null 2>&1";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);  // a fresh install each time
        state.ResumeTiming();
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("tintwell failed");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK_CAPTURE(StartToFirstFrame, headless_gl, "--headless")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);
BENCHMARK_CAPTURE(StartToFirstFrame, null_renderer, "--null-renderer")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

// The floor under the headless figure: a program that only opens the same offscreen GL context,
// clears one frame and exits.
void TrivialSdlGlProgram(benchmark::State& state) {
    const std::string cmd = std::string("'") + TW_GL_HELLO_EXE + "' > /dev/null 2>&1";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("the trivial GL program failed");
}
BENCHMARK(TrivialSdlGlProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void Register() {
    engine::Statics::ResetAll();
    Tintwell::RegisterContentTypes();
    engine::AssetDatabase::SetRoot(Content);
    engine::Layers::Load(Content + "/layers.json");
    engine::SceneManager::LoadBuildList(Content);
    engine::Screen::SetSize(540, 960);
    engine::Audio::SetBackend(std::make_unique<engine::AudioBackendNull>(false));
    engine::Prefs::UseMemory();
}

// One bot run: boot, then each level's solution as soon as that level is up, until the list
// has been played through and the game is back at its seventh level. Counts the frames run.
int PlayAllLevels() {
    using Tintwell::Managers::SceneController;
    engine::SceneManager::LoadScene(0);
    int frames = 0;
    int fed = 0;  // the shown level number whose solution is being played
    for (int guard = 0; guard < 100000; ++guard) {
        engine::Engine::RunFrame(1.0f / 60.0f);
        ++frames;
        const auto& playable = SceneController::playableSceneIndexes;
        if (SceneController::UILevelIndex() > static_cast<int>(playable.size())) break;
        if (SceneController::UILevelIndex() == fed) continue;
        // The next button has moved the indices on; wait for the new level to be the scene.
        const std::string path = engine::SceneManager::GetScenePathByBuildIndex(
            playable[static_cast<size_t>(SceneController::currentLevelIndex)]);
        const engine::Scene* scene = engine::SceneManager::GetActiveScene();
        if (!scene || scene->path() != path) continue;
        const std::string name = std::filesystem::path(path).stem().string();
        if (!engine::InputScript::Load(Content + "/solutions/" + name + ".json", nullptr))
            return -1;
        fed = SceneController::UILevelIndex();
    }
    return frames;
}

void BotPlaysEveryLevel(benchmark::State& state) {
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Register();
        state.ResumeTiming();
        const int n = PlayAllLevels();
        if (n < 0) {
            state.SkipWithError("a solution script did not load");
            break;
        }
        frames += n;
    }
    state.SetItemsProcessed(frames);  // items per second = frames of game logic per second
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames) / static_cast<double>(state.iterations()));
    engine::Statics::ResetAll();
}
BENCHMARK(BotPlaysEveryLevel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// One match evaluation after a drop on the largest shipped level (its birds against every
// shape slot), with nothing met: the common case of a drop.
void EvaluateAfterADrop(benchmark::State& state) {
    Register();
    const int count = engine::SceneManager::sceneCountInBuildSettings();
    engine::SceneManager::LoadScene(count - 1);
    engine::Engine::RunFrame(1.0f / 60.0f);
    auto* controller = engine::FindFirst<Tintwell::Core::GameController>();
    if (!controller) {
        state.SkipWithError("the last level has no board controller");
        return;
    }
    for (auto _ : state) controller->CheckSoftMatches();
    state.counters["birds"] = static_cast<double>(controller->BirdsInScene().size());
    state.counters["shapes"] = static_cast<double>(controller->Shapes().size());
    engine::Statics::ResetAll();
}
BENCHMARK(EvaluateAfterADrop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
