// A frame of a shipped level as the player sees it, on the headless GL platform at the design size
// 1080x1920 (SDL offscreen, EGL; Mesa's llvmpipe without a GPU), timed until the GPU has finished:
//   - the level still (nothing moves: the common frame between touches);
//   - the level while a shape is dragged (the board changes every frame);
//   - the same level with the board's renderer switched off, the yardstick the board is held to.
// Each reports milliseconds of real time per frame and, as cpu_ms, the process's CPU time per
// frame over every thread (the software rasteriser's threads included); kept_px_shaded is how many
// pixels of the kept board picture a frame shaded again.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackendNull.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderBackend.h"
#include "game/GameTypes.h"
#include "game/board/Background.h"
#include "game/board/ShaderController.h"

namespace {

const std::string Content = std::string(TW_SOURCE_DIR) + "/content";

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

enum class Board { Still, Dragged, Off };

void LevelFrame(benchmark::State& state, Board board) {
    engine::Statics::ResetAll();
    RegisterContentTypes();
    engine::AssetDatabase::SetRoot(Content);
    engine::Layers::Load(Content + "/layers.json", nullptr);
    engine::Audio::SetBackend(std::make_unique<engine::AudioBackendNull>(false));
    engine::Prefs::UseMemory();
    auto platform = engine::CreatePlatform(engine::PlatformKind::Headless);
    engine::PlatformOptions o;
    o.kind = engine::PlatformKind::Headless;
    o.width = 1080;
    o.height = 1920;
    std::string error;
    if (!platform || !platform->Open(o, &error)) {
        state.SkipWithError(("no headless GL: " + error).c_str());
        return;
    }
    {
        engine::MainLoop loop(*platform, engine::LoopOptions{-1, 1.0f / 60.0f, ""});
        loop.SyncScreen();
        engine::SceneManager::SetBuildList({"scenes/Level01.json"});
        engine::SceneManager::LoadScene(0);
        auto frame = [&] {
            loop.Step();
            platform->renderBackend()->Finish();
        };
        // Loaded, first frame run, the camera's opening zoom settled, shaders built.
        for (int i = 0; i < 90; ++i) frame();
        auto* sc = engine::FindFirst<Tintwell::Core::ShaderController>();
        auto* bg = engine::FindFirst<Tintwell::Core::Background>();
        if (!sc || !bg) {
            state.SkipWithError("level 1 has no board");
        } else {
            if (board == Board::Off)
                bg->gameObject()->GetComponentInChildren<engine::MeshRenderer>()->SetEnabled(false);
            const engine::Vector4 start = sc->GetPositions()[0];
            int i = 0;
            frame();
            const double cpu0 = ProcessCpuSeconds();
            double shaded = 0;
            for (auto _ : state) {
                if (board == Board::Dragged) {
                    const float t = static_cast<float>(i++ % 120) / 120.0f;
                    sc->MoveShape(0, {start.x + t, start.y, start.z + 0.5f * t, 0});
                }
                frame();
                shaded += static_cast<double>(platform->renderBackend()->keptPixelsShaded());
            }
            const double frames = static_cast<double>(state.iterations());
            state.counters["cpu_ms"] = (ProcessCpuSeconds() - cpu0) * 1e3 / frames;
            // How much of the kept board each frame shaded again (a drag: the moved shape's box).
            state.counters["kept_px_shaded"] = shaded / frames;
            state.counters["draw_calls"] = engine::Graphics::lastFrame().drawCalls;
        }
    }
    engine::Statics::ResetAll();
    platform->Close();
    engine::Statics::ResetAll();
}
BENCHMARK_CAPTURE(LevelFrame, level1_still, Board::Still)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK_CAPTURE(LevelFrame, level1_dragging, Board::Dragged)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK_CAPTURE(LevelFrame, level1_without_board, Board::Off)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
