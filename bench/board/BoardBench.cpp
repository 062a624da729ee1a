// The board's two hot paths on a full level (13 shapes, 20 birds, loaded from a scene file on
// the real content): the match test a drop runs for every bird, and a frame of game logic while
// a shape is dragged (null renderer, so the figure is the game's and the engine's CPU work).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Registry.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackendNull.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiTypes.h"
#include "game/GameTypes.h"
#include "game/board/GameController.h"
#include "game/board/ShaderController.h"
#include "game/targets/Bird.h"
#include "tests/support/AllocationCounter.h"

using nlohmann::json;
using Tintwell::Core::Bird;

namespace {

const char* const Palette[] = {"Red", "Yellow", "Blue", "White", "Black"};
const char* const Kinds[] = {"Circle", "Rectangle", "Triangle"};

// 20 birds on a 4 x 5 grid and 13 shapes, shape i lying over bird i: every third bird asks for
// just the colour over it (and is met unless a neighbour spoils it), the others for two or three
// colours, so the test runs its foreign-colour scans and its coverage tests as in play.
engine::Vector3 BirdAt(int b) {
    return {-1.8f + 1.2f * static_cast<float>(b % 4), 0.05f,
            -3.2f + 1.6f * static_cast<float>(b / 4)};
}

std::string LevelJson() {
    json shapes = json::array();
    for (int i = 0; i < Tintwell::Core::ShaderController::ArraySize; ++i) {
        const engine::Vector3 at = BirdAt(i);
        const json size = i % 3 == 1 ? json{0.55, 0.55} : i % 3 == 2 ? json{2.0, 0} : json{0.6, 0};
        shapes.push_back({{"Position", {at.x, 0, at.z, 0}},
                          {"Size", size},
                          {"ColorData", std::string("assets/colors/") + Palette[i % 5] + ".json"},
                          {"shapeType", Kinds[i % 3]}});
    }
    json objects = {{{"id", 1},
                     {"name", "Main Camera"},
                     {"tag", "MainCamera"},
                     {"transform", {{"position", {0, 10, 0}}, {"rotation", {90, 0, 0}}}},
                     {"components", {{{"type", "Camera"}, {"orthographicSize", 5}}}}},
                    {{"id", 2},
                     {"name", "Board"},
                     {"layer", "Board"},
                     {"transform", {{"scale", {5.4, 1, 8.4}}}},
                     {"components",
                      {{{"type", "Background"}},
                       {{"type", "MeshFilter"}, {"mesh", "assets/meshes/BoardQuad.json"}},
                       {{"type", "MeshRenderer"}}}}},
                    {{"id", 3},
                     {"name", "Controller"},
                     {"components",
                      {{{"type", "ShaderController"},
                        {"shader", "shaders/board.glsl"},
                        {"tinctaTex", "textures/pigment_lut.png"},
                        {"baseColor", "#F3EBDC"}},
                       {{"type", "GameController"},
                        {"draggablePrefab", "assets/templates/Draggable.json"},
                        {"triangleMesh", "assets/meshes/Triangle.json"},
                        {"draggableLayer", {"Draggable"}},
                        {"shapes", shapes}}}}}};
    for (int b = 0; b < 20; ++b) {
        const int id = 10 + b;
        json recipe = json::array();
        const int colours = b % 3 == 0 ? 1 : 2 + b % 2;
        for (int k = 0; k < colours; ++k)
            recipe.push_back(std::string("assets/colors/") + Palette[(b + 2 * k) % 5] + ".json");
        const engine::Vector3 at = BirdAt(b);
        objects.push_back(
            {{"id", id},
             {"name", "Bird" + std::to_string(b)},
             {"layer", "Bird"},
             {"transform", {{"position", {at.x, at.y, at.z}}, {"scale", {1.1, 1, 1.1}}}},
             {"components",
              {{{"type", "MeshFilter"}, {"mesh", "assets/meshes/BoardQuad.json"}},
               {{"type", "MeshRenderer"}, {"material", "assets/materials/BirdBody.json"}},
               {{"type", "CustomColorPicker"},
                {"rend", {{"id", id}, {"component", "MeshRenderer"}}},
                {"colors", recipe}},
               {{"type", "Bird"}, {"radius", 0.45}}}}});
    }
    return json{{"objects", objects}}.dump();
}

// A content root in a temp folder: the real content folders linked in, plus the bench level.
class BenchLevel {
public:
    BenchLevel() {
        engine::Statics::ResetAll();
        engine::RegisterCoreTypes();
        engine::RegisterRenderTypes();
        engine::RegisterPhysicsTypes();
        engine::RegisterUiTypes();
        Tintwell::RegisterGameTypes();
        const std::filesystem::path content = std::filesystem::path(TW_SOURCE_DIR) / "content";
        _root = std::filesystem::temp_directory_path() /
                ("tw_board_bench_" + std::to_string(::getpid()));
        std::filesystem::remove_all(_root);
        std::filesystem::create_directories(_root / "scenes");
        for (const char* dir : {"shaders", "textures", "assets"})
            std::filesystem::create_directory_symlink(content / dir, _root / dir);
        std::ofstream(_root / "scenes/Bench.json") << LevelJson();
        engine::AssetDatabase::SetRoot(_root.string());
        engine::Layers::Load((content / "layers.json").string(), nullptr);
        engine::Screen::SetSize(540, 960);
        engine::Graphics::SetBackend(&_renderer);
        engine::SceneManager::SetBuildList({"scenes/Bench.json"});
        _loaded = engine::SceneManager::LoadScene(0);
        engine::Engine::RunFrame(1.0f / 60.0f);  // spawns the shapes, computes control points
    }
    ~BenchLevel() {
        engine::Statics::ResetAll();
        engine::Graphics::SetBackend(nullptr);
        std::filesystem::remove_all(_root);
    }
    bool loaded() const { return _loaded; }

private:
    std::filesystem::path _root;
    engine::NullBackend _renderer;
    bool _loaded = false;
};

engine::Vector2 ScreenOf(float x, float z) {
    const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint({x, 0, z});
    return {s.x, s.y};
}

void BM_ColorMatchResult20Birds13Shapes(benchmark::State& state) {
    BenchLevel level;
    if (!level.loaded()) return state.SkipWithError("the bench level did not load");
    const std::vector<Bird*> birds = engine::FindAll<Bird>();
    long matched = 0;
    for (auto _ : state)
        for (Bird* b : birds) matched += b->GetColorMatchResult() ? 1 : 0;
    benchmark::DoNotOptimize(matched);
    state.counters["birds"] = static_cast<double>(birds.size());
    state.counters["matched"] =
        static_cast<double>(matched) / static_cast<double>(state.iterations());
    // Seconds per bird (shown with an SI prefix, e.g. "300n").
    state.counters["per_bird"] = benchmark::Counter(
        static_cast<double>(birds.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ColorMatchResult20Birds13Shapes);

// One frame of the whole engine loop (input, Start, Update, routines, tweens, LateUpdate, render
// submission to the null renderer) with the finger holding a shape and moving.
void BM_FrameWhileDragging(benchmark::State& state) {
    BenchLevel level;
    if (!level.loaded()) return state.SkipWithError("the bench level did not load");
    auto* gc = engine::FindFirst<Tintwell::Core::GameController>();
    const engine::Vector3 start = gc->Draggables()[0]->TransForm()->position();
    engine::Input::QueueTouch(engine::Input::RawKind::Down, 0, ScreenOf(start.x, start.z));
    engine::Engine::RunFrame(1.0f / 60.0f);
    if (std::string(gc->BehaviourName()) != "HandleDraggableMovement")
        return state.SkipWithError("the press did not pick the shape");
    int i = 0;
    const long before = testsupport::AllocationCounter::count;
    for (auto _ : state) {
        const float t = static_cast<float>(i++ % 120) / 120.0f;
        engine::Input::QueueTouch(engine::Input::RawKind::Move, 0,
                                  ScreenOf(start.x + 2 * t, start.z + t));
        engine::Engine::RunFrame(1.0f / 60.0f);
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(testsupport::AllocationCounter::count - before) /
        static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameWhileDragging)->Unit(benchmark::kMicrosecond);

// The same level between touches: what every idle frame costs.
void BM_FrameWhileSelecting(benchmark::State& state) {
    BenchLevel level;
    if (!level.loaded()) return state.SkipWithError("the bench level did not load");
    const long before = testsupport::AllocationCounter::count;
    for (auto _ : state) engine::Engine::RunFrame(1.0f / 60.0f);
    state.counters["allocs_per_frame"] =
        static_cast<double>(testsupport::AllocationCounter::count - before) /
        static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameWhileSelecting)->Unit(benchmark::kMicrosecond);

// A still frame of each shipped level as the player has it (board, birds, the whole HUD with its
// labels, bars and shop buttons, the camera rig), on the null renderer: the engine's and the
// game's CPU work per frame, the UI's batching included. The argument is the level's number.
void BM_ShippedLevelFrame(benchmark::State& state) {
    engine::Statics::ResetAll();
    Tintwell::RegisterContentTypes();
    const std::string content = std::string(TW_SOURCE_DIR) + "/content";
    engine::AssetDatabase::SetRoot(content);
    engine::Layers::Load(content + "/layers.json", nullptr);
    engine::SceneManager::LoadBuildList(content, nullptr);
    engine::Screen::SetSize(1080, 1920);
    engine::NullBackend renderer;
    engine::Graphics::SetBackend(&renderer);
    engine::Prefs::UseMemory();
    engine::Audio::SetBackend(std::make_unique<engine::AudioBackendNull>(false));
    char path[64];
    std::snprintf(path, sizeof path, "scenes/Level%02d.json", static_cast<int>(state.range(0)));
    int index = -1;
    for (int i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i)
        if (engine::SceneManager::GetScenePathByBuildIndex(i) == path) index = i;
    if (index < 0 || !engine::SceneManager::LoadScene(index))
        return state.SkipWithError("the level did not load");
    for (int i = 0; i < 120; ++i) engine::Engine::RunFrame(1.0f / 60.0f);  // opening tweens done
    const long before = testsupport::AllocationCounter::count;
    for (auto _ : state) engine::Engine::RunFrame(1.0f / 60.0f);
    state.counters["allocs_per_frame"] =
        static_cast<double>(testsupport::AllocationCounter::count - before) /
        static_cast<double>(state.iterations());
    state.counters["shapes"] =
        static_cast<double>(engine::FindFirst<Tintwell::Core::GameController>()->Shapes().size());
    state.counters["birds"] = static_cast<double>(engine::FindAll<Bird>().size());
    state.counters["ui_quads"] = engine::UiRenderer::lastFrame().quads;
    state.counters["ui_canvases"] = engine::UiRenderer::lastFrame().canvases;
    state.counters["ui_rebuilt"] = engine::UiRenderer::lastFrame().rebuilt;
    state.counters["ui_patched"] = engine::UiRenderer::lastFrame().patched;
    engine::Statics::ResetAll();
    engine::Graphics::SetBackend(nullptr);
}
BENCHMARK(BM_ShippedLevelFrame)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
