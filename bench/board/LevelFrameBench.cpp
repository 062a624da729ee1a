// A frame of a shipped level as the player sees it, on the headless GL platform at the design size
// 1080x1920 (SDL offscreen, EGL; Mesa's llvmpipe without a GPU), timed until the GPU has finished:
//   - the level still (nothing moves: the common frame between touches), and the same frame drawn
//     whole (as after a screen change: the kept board copied back, the HUD drawn over it);
//   - the level while a shape is dragged (the board changes every frame);
//   - the same level with the board's renderer switched off, the yardstick the board is held to;
//   - the three in turn, one frame of each per iteration (their medians, fair under load);
//   - a still and a dragging frame in turn with a frame that only clears the screen and swaps,
//     the floor of any frame at that size on that renderer, each timed in the process's CPU.
// Each reports milliseconds of real time per frame and, as cpu_ms, the process's CPU time per
// frame over every thread (the software rasteriser's threads included); kept_px_shaded is how many
// pixels of the kept board picture a frame shaded again, kept_px_copied how many it copied back.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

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

// Runs `body(frame, board, boardRenderer, backend)` with level 1 loaded and settled on the
// headless GL platform at 1080x1920; frame() runs one frame and waits until the GPU has finished
// it. Skips the benchmark when there is no GL or the level has no board.
template <class Body>
void WithLevel1(benchmark::State& state, Body&& body) {
    engine::Statics::ResetAll();
    Tintwell::RegisterContentTypes();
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
        engine::MeshRenderer* boardRenderer =
            bg ? bg->gameObject()->GetComponentInChildren<engine::MeshRenderer>() : nullptr;
        if (!sc || !boardRenderer)
            state.SkipWithError("level 1 has no board");
        else
            body(frame, *sc, *boardRenderer, *platform->renderBackend());
    }
    engine::Statics::ResetAll();
    platform->Close();
    engine::Statics::ResetAll();
}

// The drag the benchmarks make: slot 0 one step along a 1-unit line, back at the start every
// 120 frames.
void DragStep(Tintwell::Core::ShaderController& sc, engine::Vector4 start, int i) {
    const float t = static_cast<float>(i % 120) / 120.0f;
    sc.MoveShape(0, {start.x + t, start.y, start.z + 0.5f * t, 0});
}

enum class Board { Still, Dragged, Off, Whole };

// Reports the medians of a still, a dragging and a yardstick frame under `names`, and the first
// two as multiples of the third (still_x, dragging_x).
void ReportMedians(benchmark::State& state, std::vector<double> (&ms)[3],
                   std::array<const char*, 3> names) {
    double median[3];
    for (int k = 0; k < 3; ++k) {
        std::sort(ms[k].begin(), ms[k].end());
        median[k] = ms[k][ms[k].size() / 2];
        state.counters[names[static_cast<size_t>(k)]] = median[k];
    }
    state.counters["still_x"] = median[0] / median[2];
    state.counters["dragging_x"] = median[1] / median[2];
}

void LevelFrame(benchmark::State& state, Board kind) {
    WithLevel1(state, [&](auto& frame, Tintwell::Core::ShaderController& sc,
                          engine::MeshRenderer& board, engine::RenderBackend& gl) {
        if (kind == Board::Off) board.SetEnabled(false);
        const engine::Vector4 start = sc.GetPositions()[0];
        int i = 0;
        frame();
        const double cpu0 = ProcessCpuSeconds();
        double shaded = 0, copied = 0, redrawn = 0, shown = 0;
        for (auto _ : state) {
            if (kind == Board::Dragged) DragStep(sc, start, i++);
            if (kind == Board::Whole) engine::Graphics::RedrawEverything();
            frame();
            shaded += static_cast<double>(gl.keptPixelsShaded());
            copied += static_cast<double>(gl.keptPixelsCopied());
            const engine::Graphics::FrameStats& drew = engine::Graphics::lastFrame();
            redrawn += drew.redrawn ? static_cast<double>(drew.redrawnPixels) : 0.0;
            shown += drew.redrawn ? 1.0 : 0.0;
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["cpu_ms"] = (ProcessCpuSeconds() - cpu0) * 1e3 / frames;
        // How much of the kept board each frame shaded again (a drag: the moved shape's box).
        state.counters["kept_px_shaded"] = shaded / frames;
        // How much of it a frame copied back (none under the HUD's opaque bars).
        state.counters["kept_px_copied"] = copied / frames;
        state.counters["draw_calls"] = engine::Graphics::lastFrame().drawCalls;
        // How much of the screen a frame drew again, and the share of frames drawn at all.
        state.counters["redrawn_px"] = redrawn / frames;
        state.counters["shown"] = shown / frames;
    });
}
BENCHMARK_CAPTURE(LevelFrame, level1_still, Board::Still)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK_CAPTURE(LevelFrame, level1_dragging, Board::Dragged)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK_CAPTURE(LevelFrame, level1_redrawn_whole, Board::Whole)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK_CAPTURE(LevelFrame, level1_without_board, Board::Off)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// The three frames in turn, one of each per iteration, so all three meet the same load on a
// shared machine; reports each one's median time (ms) and the two ratios the board is held to.
void LevelFrameInterleaved(benchmark::State& state) {
    WithLevel1(state, [&](auto& frame, Tintwell::Core::ShaderController& sc,
                          engine::MeshRenderer& board, engine::RenderBackend&) {
        const engine::Vector4 start = sc.GetPositions()[0];
        std::vector<double> ms[3];  // still, dragging, without the board
        auto timed = [&](std::vector<double>& into) {
            const auto t0 = std::chrono::steady_clock::now();
            frame();
            const auto t1 = std::chrono::steady_clock::now();
            into.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        };
        int i = 0;
        frame();
        for (auto _ : state) {
            board.SetEnabled(true);
            timed(ms[0]);
            DragStep(sc, start, i++);
            timed(ms[1]);
            board.SetEnabled(false);
            timed(ms[2]);
        }
        ReportMedians(state, ms, {"still_ms", "dragging_ms", "without_board_ms"});
    });
}
BENCHMARK(LevelFrameInterleaved)
    ->Name("LevelFrame/level1_interleaved")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(6.0);

// CPU time (every thread of the process) per frame of the still level and of a drag, each set
// against a frame that only clears the screen and swaps, all three in turn.
void LevelFrameCpuAgainstClear(benchmark::State& state) {
    WithLevel1(state, [&](auto& frame, Tintwell::Core::ShaderController& sc, engine::MeshRenderer&,
                          engine::RenderBackend& gl) {
        const engine::Vector4 start = sc.GetPositions()[0];
        std::vector<double> ms[3];  // still, dragging, clear only
        auto timed = [&](std::vector<double>& into, auto&& body) {
            const double c0 = ProcessCpuSeconds();
            body();
            into.push_back((ProcessCpuSeconds() - c0) * 1e3);
        };
        auto clearOnly = [&] {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDisable(GL_SCISSOR_TEST);
            glViewport(0, 0, 1080, 1920);
            glClearColor(0.95f, 0.92f, 0.86f, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            engine::Graphics::backend()->Finish();
        };
        int i = 0;
        frame();
        for (auto _ : state) {
            // The drag first: the still frame after it then holds only what the level itself
            // animates. The clear draws over the screen, so the level's next frame is drawn
            // whole, as after any frame the render service did not draw.
            timed(ms[1], [&] {
                DragStep(sc, start, i++);
                frame();
            });
            timed(ms[0], [&] { frame(); });
            timed(ms[2], clearOnly);
            engine::Graphics::RedrawEverything();
            frame();
        }
        (void)gl;
        ReportMedians(state, ms, {"still_cpu_ms", "dragging_cpu_ms", "clear_cpu_ms"});
    });
}
BENCHMARK(LevelFrameCpuAgainstClear)
    ->Name("LevelFrame/level1_cpu_against_clear")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(6.0);

}  // namespace

BENCHMARK_MAIN();
