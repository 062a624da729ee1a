// Whole frames on the headless GL platform (SDL offscreen, EGL; Mesa's llvmpipe on machines
// without a GPU), timed until the GPU has finished them:
//   - an empty scene at the design size 1080x1920: only the camera's clear, the floor cost of a
//     frame of the engine;
//   - 500 SDF sprites (circles, rounded rectangles, triangles, dashed rings, shared materials)
//     at 1080x1920, the kind of load the game's look is built from.
// Reported in milliseconds per frame (real time: the rasteriser runs on its own threads).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"

namespace {

using namespace engine;

// A headless GL surface of the given size with a scene holding the board camera.
class Surface {
public:
    Surface(int width, int height) {
        Statics::ResetAll();
        RegisterCoreTypes();
        RegisterRenderTypes();
        AssetDatabase::SetRoot(std::string(TW_SOURCE_DIR) + "/content");
        platform = CreatePlatform(PlatformKind::Headless);
        PlatformOptions o;
        o.kind = PlatformKind::Headless;
        o.width = width;
        o.height = height;
        if (!platform || !platform->Open(o, &error)) return;
        loop = std::make_unique<MainLoop>(*platform, LoopOptions{-1, 1.0f / 60.0f, ""});
        loop->SyncScreen();
        Runtime::AddScene(std::make_unique<Scene>("bench"));
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 10, 0});
        cam->transform()->SetEulerAngles({90, 0, 0});
        cam->AddComponent<Camera>()->orthographicSize = 5;
        ok = true;
    }
    ~Surface() {
        Statics::ResetAll();
        if (platform) platform->Close();
        Statics::ResetAll();
    }
    void Frame() {
        loop->Step();
        platform->renderBackend()->Finish();
    }
    bool ok = false;
    std::string error;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<MainLoop> loop;
};

void RunFrames(benchmark::State& state, Surface& s) {
    for (int i = 0; i < 3; ++i) s.Frame();  // shaders built, buffers uploaded, caches warm
    for (auto _ : state) s.Frame();
    state.counters["draw_calls"] = Graphics::lastFrame().drawCalls;
}

void BM_EmptySceneFrame_1080x1920(benchmark::State& state) {
    Surface s(1080, 1920);
    if (!s.ok) {
        state.SkipWithError(("no headless GL: " + s.error).c_str());
        return;
    }
    RunFrames(state, s);
}
BENCHMARK(BM_EmptySceneFrame_1080x1920)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SdfSprites_1080x1920(benchmark::State& state) {
    Surface s(1080, 1920);
    if (!s.ok) {
        state.SkipWithError(("no headless GL: " + s.error).c_str());
        return;
    }
    static Mesh quad = Mesh::Quad();
    const char* materials[] = {"demo/Circle.json", "demo/Rectangle.json", "demo/Triangle.json",
                               "demo/Ring.json"};
    Random::InitState(7);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        GameObject* go = GameObject::Create("Sprite");
        const float size = Random::Range(0.3f, 1.2f);
        go->transform()->SetPosition({Random::Range(-2.6f, 2.6f), 0.001f * static_cast<float>(i),
                                      Random::Range(-4.8f, 4.8f)});
        go->transform()->SetEulerAngles({90, 0, 0});
        go->transform()->SetLocalScale({size, size, 1});
        go->AddComponent<MeshFilter>()->mesh = &quad;
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(
            AssetDatabase::Load<Material>(materials[i % 4]));
    }
    RunFrames(state, s);
}
BENCHMARK(BM_SdfSprites_1080x1920)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
