// A full HUD of 60 elements (50 images, 10 labels) on one overlay canvas: CPU time per frame
// for layout and batching, with the HUD still and with counters, fills and positions changing
// every frame; draw calls per frame from the batch and, drawn for real on the headless GL
// platform, from the render service. Event-system ray casts against the same HUD. The string
// table: a label formatted with its number, and a language switch relabelling 40 labels.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Screen.h"
#include "engine/text/NumberFormat.h"
#include "engine/text/StringTable.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBatch.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiTypes.h"

using namespace engine;

namespace {

struct Hud {
    Canvas* canvas = nullptr;
    std::vector<Image*> images;
    std::vector<Text*> labels;
};

template <class T>
T* Element(Transform* parent, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::Create("e");
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetParent(parent, false);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return go->AddComponent<T>();
}

// Top bar with level label and progress ring, coin counter, soft-match bar, shop bar with
// three buttons (icon, price), and a column of bird badges: 50 images and 10 labels.
Hud BuildHud() {
    Hud h;
    GameObject* cgo = GameObject::Create("Hud");
    cgo->AddComponent<RectTransform>();
    cgo->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
    h.canvas = cgo->AddComponent<Canvas>();
    Transform* root = h.canvas->transform();
    const ImageShape shapes[] = {ImageShape::RoundedRectangle, ImageShape::Circle, ImageShape::Ring,
                                 ImageShape::Rectangle};
    for (int i = 0; i < 50; ++i) {
        const float x = -450.0f + static_cast<float>(i % 10) * 100;
        const float y = 850.0f - static_cast<float>(i / 10) * 380;
        Image* img = Element<Image>(root, {x, y}, {90, 90});
        img->shape = shapes[i % 4];
        img->color = {0.2f + 0.01f * static_cast<float>(i), 0.5f, 0.7f, 1};
        if (i % 5 == 0) {
            img->type = ImageType::Filled;
            img->fillMethod = i % 10 ? FillMethod::Radial360 : FillMethod::Horizontal;
            img->SetFillAmount(0.5f);
        }
        h.images.push_back(img);
    }
    const char* texts[] = {"关卡 12", "1,234", "25",    "50",      "75",
                           "3 / 8",   "Next",  "Retry", "关卡 13", "100%"};
    for (int i = 0; i < 10; ++i) {
        Text* t = Element<Text>(root, {0, 800.0f - static_cast<float>(i) * 170}, {420, 90});
        t->SetText(texts[i]);
        t->fontSize = 64;
        t->alignment = TextAnchor::MiddleCenter;
        h.labels.push_back(t);
    }
    return h;
}

void SetUpWorld() {
    Statics::ResetAll();
    RegisterCoreTypes();
    RegisterRenderTypes();
    RegisterUiTypes();
    AssetDatabase::SetRoot(TW_SOURCE_DIR "/content");
    Runtime::AddScene(std::make_unique<Scene>("bench"));
    Screen::SetSize(1080, 1920);
    Locale::SetCurrent(Locale::FromName("en_US"));
}

void Report(benchmark::State& state, const UiBatch& batch) {
    state.counters["draw_calls"] = static_cast<double>(batch.commands.size());
    state.counters["quads"] = static_cast<double>(batch.indices.size() / 6);
}

// Nothing changes: overlays are checked against the screen and the canvas is batched again.
void HudStill(benchmark::State& state) {
    SetUpWorld();
    Hud hud = BuildHud();
    UiBatch batch;
    BuildCanvasBatch(*hud.canvas, batch);  // first layout of every label
    for (auto _ : state) {
        Canvas::UpdateOverlays();
        BuildCanvasBatch(*hud.canvas, batch);
        benchmark::DoNotOptimize(batch.vertices.data());
    }
    Report(state, batch);
    Statics::ResetAll();
}
BENCHMARK(HudStill)->Unit(benchmark::kMicrosecond);

// Every frame: the 10 labels show new counter values (relaid out), 10 fills move and 5
// elements are re-placed, then the canvas is batched.
void HudAnimated(benchmark::State& state) {
    SetUpWorld();
    Hud hud = BuildHud();
    UiBatch batch;
    std::string scratch;
    int frame = 0;
    BuildCanvasBatch(*hud.canvas, batch);
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < hud.labels.size(); ++i) {
            FormatN0(1000 + frame * 7 + static_cast<int>(i), Locale::Current(), scratch);
            hud.labels[i]->SetText(scratch);
        }
        for (size_t i = 0; i < hud.images.size(); i += 5)
            hud.images[i]->SetFillAmount(static_cast<float>(frame % 100) / 100.0f);
        for (size_t i = 1; i < hud.images.size(); i += 10)
            hud.images[i]->rectTransform()->SetAnchoredPosition(
                {static_cast<float>(frame % 50), 100.0f * static_cast<float>(i / 10)});
        Canvas::UpdateOverlays();
        BuildCanvasBatch(*hud.canvas, batch);
        benchmark::DoNotOptimize(batch.vertices.data());
    }
    Report(state, batch);
    Statics::ResetAll();
}
BENCHMARK(HudAnimated)->Unit(benchmark::kMicrosecond);

// "Is the pointer over the interface?" against the whole HUD, on a point that hits one badge.
void HudRaycast(benchmark::State& state) {
    SetUpWorld();
    Hud hud = BuildHud();
    std::vector<RaycastResult> hits;
    const Vector3 p = hud.images[12]->rectTransform()->position();
    for (auto _ : state) {
        EventSystem::RaycastScreenPoint({p.x, p.y}, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits"] = static_cast<double>(hits.size());
    Statics::ResetAll();
}
BENCHMARK(HudRaycast)->Unit(benchmark::kMicrosecond);

// A counter's label as the level label writes it: the key found, its text formatted with the
// number into a kept string.
void StringTableFormat(benchmark::State& state) {
    SetUpWorld();
    std::string out;
    int64_t n = 0;
    for (auto _ : state) {
        StringTable::Format(StringTable::Find("hud.level"), ++n, out);
        benchmark::DoNotOptimize(out.data());
    }
    Statics::ResetAll();
}
BENCHMARK(StringTableFormat)->Unit(benchmark::kNanosecond);

// A language switch with 40 labels of words listening: every label rewritten (laid out again
// at its next draw, which HudAnimated measures).
void LanguageSwitch(benchmark::State& state) {
    SetUpWorld();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    const char* keys[] = {"win.next", "settings.title", "shop.rainbow", "lesson.matchBar"};
    for (int i = 0; i < 40; ++i) {
        GameObject* go = GameObject::Create("Label");
        go->AddComponent<RectTransform>()->SetParent(canvas->transform(), false);
        go->AddComponent<Text>();
        go->SetActive(false);
        go->AddComponent<LocalizedText>()->key = keys[i % 4];
        go->SetActive(true);
    }
    bool chinese = false;
    for (auto _ : state) {
        chinese = !chinese;
        StringTable::SetLanguage(chinese ? "zh-Hans" : "en");
    }
    Statics::ResetAll();
}
BENCHMARK(LanguageSwitch)->Unit(benchmark::kMicrosecond);

// The whole frame drawn with real GL offscreen (540x960): the draw calls the render service
// counts for the HUD over a cleared camera. Time includes the GPU driver (software on CI).
void HudFrameGl(benchmark::State& state) {
    SetUpWorld();
    std::unique_ptr<Platform> platform = CreatePlatform(PlatformKind::Headless);
    PlatformOptions o;
    o.kind = PlatformKind::Headless;
    std::string error;
    if (!platform || !platform->Open(o, &error)) {
        state.SkipWithError(("no offscreen GL: " + error).c_str());
        return;
    }
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    BuildHud();
    LoopOptions lo;
    lo.fixedDt = 1.0f / 60;
    MainLoop loop(*platform, lo);
    for (int i = 0; i < 3; ++i) loop.Step();
    for (auto _ : state) loop.Step();
    state.counters["ui_draw_calls"] = UiRenderer::lastFrame().drawCalls;
    state.counters["frame_draw_calls"] = Graphics::lastFrame().drawCalls;
    Statics::ResetAll();
    platform->Close();
    Statics::ResetAll();
}
BENCHMARK(HudFrameGl)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
