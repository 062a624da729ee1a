// The interface drawn for real: a panel with a radial-filled ring, a slider, a button and the
// level label "关卡 12", laid out at 1080x1920 and drawn offscreen with GL at two window sizes,
// compared channel by channel with committed reference PNGs. A failing run writes what it drew
// and a difference image into the build tree. After an intended change of the look, refresh the
// references with
//   TW_UPDATE_GOLDEN=1 ctest -R UiGolden
// and look at the new PNGs before committing them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "GoldenImage.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiTypes.h"

namespace uitest {
namespace {

using namespace engine;

constexpr int Tolerance = 8;  // per channel, out of 255: anti-aliased edges differ in the last bits

const Color Paper{0.96f, 0.94f, 0.89f, 1};
const Color PanelColour{1.0f, 0.99f, 0.97f, 1};
const Color Ink{0.20f, 0.22f, 0.27f, 1};
const Color RingColour{0.95f, 0.55f, 0.15f, 1};
const Color TrackColour{0.86f, 0.84f, 0.80f, 1};
const Color FillColour{0.30f, 0.70f, 0.40f, 1};
const Color ButtonColour{0.22f, 0.50f, 0.90f, 1};

class UiGoldenTest : public testing::Test {
protected:
    void Open(int width, int height) {
        Statics::ResetAll();
        RegisterCoreTypes();
        RegisterRenderTypes();
        RegisterUiTypes();
        AssetDatabase::SetRoot(std::string(TW_SOURCE_DIR) + "/content");
        platform = CreatePlatform(PlatformKind::Headless);
        ASSERT_TRUE(platform);
        PlatformOptions o;
        o.kind = PlatformKind::Headless;
        o.width = width;
        o.height = height;
        std::string error;
        ASSERT_TRUE(platform->Open(o, &error)) << error;
        Runtime::AddScene(std::make_unique<Scene>("ui_golden"));
    }
    void TearDown() override {
        Statics::ResetAll();  // scenes and UI meshes go first, while the GL context is current
        picture.reset();
        if (platform) platform->Close();
        platform.reset();
        Statics::ResetAll();
    }

    template <class T = Image>
    T* Element(Transform* parent, const char* name, Vector2 pos, Vector2 size) {
        GameObject* go = GameObject::Create(name);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetParent(parent, false);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return go->AddComponent<T>();
    }
    Text* Label(Transform* parent, const char* s, float fontSize, Color c) {
        Text* t = Element<Text>(parent, "Label", {0, 0}, {0, 0});
        t->rectTransform()->SetAnchors({0, 0}, {1, 1});
        t->SetText(s);
        t->fontSize = fontSize;
        t->alignment = TextAnchor::MiddleCenter;
        t->color = c;
        return t;
    }

    // The camera clears to paper; the panel's pieces are children of one overlay canvas.
    void BuildPanel() {
        GameObject* camGo = GameObject::Create("Main Camera");
        camGo->SetTag("MainCamera");
        camGo->AddComponent<Camera>()->backgroundColor = Paper;

        GameObject* cgo = GameObject::Create("Canvas");
        cgo->AddComponent<RectTransform>();
        cgo->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
        Transform* root = cgo->AddComponent<Canvas>()->transform();

        auto* panel = Element(root, "Panel", {0, 0}, {860, 1240});
        panel->shape = ImageShape::RoundedRectangle;
        panel->cornerRadius = 56;
        panel->color = PanelColour;
        Transform* p = panel->transform();

        Text* title = Element<Text>(p, "Title", {0, 480}, {700, 160});
        title->SetText("关卡 12");
        title->fontSize = 110;
        title->alignment = TextAnchor::MiddleCenter;
        title->color = Ink;

        auto* track = Element(p, "RingTrack", {0, 140}, {380, 380});
        track->shape = ImageShape::Ring;
        track->ringThickness = 40;
        track->color = TrackColour;
        ring = Element(p, "Ring", {0, 140}, {380, 380});
        ring->shape = ImageShape::Ring;
        ring->ringThickness = 40;
        ring->color = RingColour;
        ring->type = ImageType::Filled;
        ring->fillMethod = FillMethod::Radial360;
        ring->fillOrigin = 2;  // from the top
        ring->fillClockwise = true;
        ring->SetFillAmount(0.65f);

        auto* bar = Element(p, "Slider", {0, -200}, {640, 56});
        bar->shape = ImageShape::RoundedRectangle;
        bar->cornerRadius = 28;
        bar->color = TrackColour;
        auto* fill = Element(bar->transform(), "Fill", {0, 0}, {0, 0});
        fill->shape = ImageShape::RoundedRectangle;
        fill->cornerRadius = 28;
        fill->color = FillColour;
        auto* handle = Element(bar->transform(), "Handle", {0, 0}, {96, 96});
        handle->shape = ImageShape::Circle;
        handle->color = PanelColour;
        auto* knob = Element(handle->transform(), "Knob", {0, 0}, {72, 72});
        knob->shape = ImageShape::Circle;
        knob->color = FillColour;
        slider = bar->gameObject()->AddComponent<Slider>();
        slider->fillRect = fill->rectTransform();
        slider->handleRect = handle->rectTransform();
        slider->SetValue(0.4f);

        auto* button = Element(p, "Button", {0, -430}, {460, 150});
        button->shape = ImageShape::RoundedRectangle;
        button->cornerRadius = 75;
        button->color = ButtonColour;
        button->gameObject()->AddComponent<Button>();
        Label(button->transform(), "Next", 72, Color::White());

        // A picture in a rounded frame: red, green over blue, white (top row first).
        picture = std::make_unique<Texture>(2, 2);
        picture->filterMode = FilterMode::Point;
        picture->SetPixel(0, 0, {1, 0, 0, 1});
        picture->SetPixel(1, 0, {0, 1, 0, 1});
        picture->SetPixel(0, 1, {0, 0, 1, 1});
        picture->SetPixel(1, 1, {1, 1, 1, 1});
        picture->Apply();
        auto* badge = Element(p, "Badge", {300, 480}, {120, 120});
        badge->shape = ImageShape::RoundedRectangle;
        badge->cornerRadius = 30;
        badge->texture = picture.get();
    }

    Pixels Draw(int frames = 3) {
        LoopOptions lo;
        lo.frames = frames;
        lo.fixedDt = 1.0f / 60.0f;
        MainLoop loop(*platform, lo);
        loop.SyncScreen();
        while (loop.Step()) {
        }
        EXPECT_EQ(loop.exitCode(), 0);
        Pixels img;
        EXPECT_TRUE(platform->renderBackend()->ReadPixels(&img.width, &img.height, img.rgba));
        return img;
    }

    std::unique_ptr<Platform> platform;
    std::unique_ptr<Texture> picture;  // outlives the scene's draws (reset in TearDown)
    Image* ring = nullptr;
    Slider* slider = nullptr;
};

void ExpectColourNear(Color got, Color want, const std::string& what) {
    const float tol = 3.0f / 255.0f;
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
}

struct WindowSize {
    int width, height;
};

class UiGoldenSizes : public UiGoldenTest, public testing::WithParamInterface<WindowSize> {};

TEST_P(UiGoldenSizes, PanelMatchesTheReference) {
    const WindowSize ws = GetParam();
    Open(ws.width, ws.height);
    BuildPanel();
    const Pixels img = Draw();
    EXPECT_EQ(UiRenderer::lastFrame().canvases, 1);
    // Shapes share one command with the labels' font; the picture, drawn last, adds one.
    EXPECT_EQ(UiRenderer::lastFrame().drawCalls, 2);
    ExpectMatchesGolden(
        img, "ui_panel_" + std::to_string(ws.width) + "x" + std::to_string(ws.height), Tolerance);
}

INSTANTIATE_TEST_SUITE_P(Windows, UiGoldenSizes,
                         testing::Values(WindowSize{540, 960}, WindowSize{432, 936}),
                         [](const testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// Independent of the references: the pieces show their colours where the layout puts them, so
// a reference taken from a wrong picture (flipped, mis-scaled, wrong fill direction) is caught.
TEST_F(UiGoldenTest, PiecesShowTheirColoursWhereTheLayoutPutsThem) {
    Open(540, 960);
    BuildPanel();
    const Pixels img = Draw();
    auto at = [&](const char* name, Vector2 offset = {}) {
        Transform* t = nullptr;
        Runtime::ForEachLoadedObject([&](GameObject* go) {
            if (go->name() == name) t = go->transform();
        });
        EXPECT_NE(t, nullptr) << name;
        const Vector3 p = t ? t->position() : Vector3{};
        const float s = Canvas::activeCanvases().front()->scaleFactor();
        return img.At({p.x + offset.x * s, p.y + offset.y * s});
    };
    ExpectColourNear(img.At({5, 5}), Paper, "outside the panel");
    ExpectColourNear(at("Panel", {-380, 0}), PanelColour, "panel");
    // The ring fills clockwise from the top: 65% covers the right side and the bottom, the
    // left-upper quarter stays the track.
    const float mid = 190 - 20;  // middle of the band
    ExpectColourNear(at("Ring", {mid, 0}), RingColour, "ring, right");
    ExpectColourNear(at("Ring", {0, -mid}), RingColour, "ring, bottom");
    ExpectColourNear(at("Ring", {-mid * 0.7f, mid * 0.7f}), TrackColour, "ring, upper left");
    ExpectColourNear(at("Ring"), PanelColour, "ring, hole");
    ExpectColourNear(at("Slider", {-250, 0}), FillColour, "slider fill");
    ExpectColourNear(at("Slider", {250, 0}), TrackColour, "slider track");
    ExpectColourNear(at("Knob"), FillColour, "slider knob");
    ExpectColourNear(at("Button", {-180, 0}), ButtonColour, "button");
    // The picture keeps its orientation (top row at the top) inside its rounded frame.
    ExpectColourNear(at("Badge", {-30, 30}), {1, 0, 0, 1}, "picture, top left");
    ExpectColourNear(at("Badge", {30, 30}), {0, 1, 0, 1}, "picture, top right");
    ExpectColourNear(at("Badge", {-30, -30}), {0, 0, 1, 1}, "picture, bottom left");
    ExpectColourNear(at("Badge", {30, -30}), {1, 1, 1, 1}, "picture, bottom right");
    ExpectColourNear(at("Badge", {-58, 58}), PanelColour, "picture, cut corner");
    // The label draws ink somewhere in its box, and nothing but panel far from the glyphs.
    int inked = 0;
    for (int dx = -160; dx <= 160; dx += 4) {
        const Color c = at("Title", {static_cast<float>(dx), 0});
        if (c.r < 0.5f) ++inked;
    }
    EXPECT_GT(inked, 4);
}

// Round the middle of the band, a solid ring is paint everywhere; a dashed ring of eight dashes
// (one centred on the top) is paint on the dashes and background in the gaps, and a radial fill
// still cuts it: half of it, clockwise from the top, leaves the left-hand dashes out.
TEST_F(UiGoldenTest, DashedRingHasGapsWhereARingHasPaint) {
    Open(540, 960);
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->AddComponent<Camera>()->backgroundColor = Paper;
    GameObject* cgo = GameObject::Create("Canvas");
    cgo->AddComponent<RectTransform>();
    Transform* root = cgo->AddComponent<Canvas>()->transform();
    auto ringAt = [&](Vector2 pos, ImageShape shape) {
        Image* r = Element(root, "Ring", pos, {200, 200});
        r->shape = shape;
        r->ringThickness = 30;
        r->dashCount = 8;
        r->dashRatio = 0.5f;
        r->color = RingColour;
        return r;
    };
    ringAt({-130, 200}, ImageShape::Ring);
    ringAt({130, 200}, ImageShape::DashedRing);
    Image* half = ringAt({0, -200}, ImageShape::DashedRing);
    half->type = ImageType::Filled;
    half->fillOrigin = 2;
    half->SetFillAmount(0.5f);
    const Pixels img = Draw();

    // Degrees clockwise from the top, on the middle of the band.
    auto on = [&](Vector2 centre, float degrees) {
        const float a = degrees * Pi / 180, r = 100 - 15;
        return img.At({270 + centre.x + r * std::sin(a), 480 + centre.y + r * std::cos(a)});
    };
    for (int k = 0; k < 8; ++k) {
        const float dashMid = 45.0f * static_cast<float>(k), gapMid = dashMid + 22.5f;
        const std::string at = " at " + std::to_string(static_cast<int>(dashMid)) + " degrees";
        ExpectColourNear(on({-130, 200}, dashMid), RingColour, "ring" + at);
        ExpectColourNear(on({-130, 200}, gapMid), RingColour, "ring, between" + at);
        ExpectColourNear(on({130, 200}, dashMid), RingColour, "dash" + at);
        ExpectColourNear(on({130, 200}, gapMid), Paper, "gap after the dash" + at);
        ExpectColourNear(on({0, -200}, gapMid), Paper, "half-filled, gap after" + at);
        if (k >= 1 && k <= 3)
            ExpectColourNear(on({0, -200}, dashMid), RingColour, "half-filled, dash" + at);
        if (k >= 5) ExpectColourNear(on({0, -200}, dashMid), Paper, "half-filled, cut dash" + at);
    }
}

// An overlay is flat on the screen whatever depth its elements carry: elements moved in front
// of or behind the canvas plane, and one turned about the vertical so that it spans a range of
// depths, all draw in full where their rectangles fall.
TEST_F(UiGoldenTest, OverlayElementsAtAnyDepthAreDrawn) {
    Open(540, 960);
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->AddComponent<Camera>()->backgroundColor = Paper;
    GameObject* cgo = GameObject::Create("Canvas");
    cgo->AddComponent<RectTransform>();
    Transform* root = cgo->AddComponent<Canvas>()->transform();
    struct Case {
        Vector2 pos;
        float z, turn;  // local depth, degrees about the vertical
    };
    const Case cases[] = {
        {{0, 300}, 40, 0}, {{0, 100}, -250, 0}, {{0, -100}, 3000, 0}, {{0, -300}, 0, 70}};
    for (const Case& c : cases) {
        Image* img = Element(root, "Deep", c.pos, {300, 120});
        img->color = RingColour;
        Transform* t = img->transform();
        t->SetLocalPosition({c.pos.x, c.pos.y, c.z});
        t->SetLocalRotation(Quaternion::Euler({0, c.turn, 0}));
    }
    const Pixels img = Draw();
    for (const Case& c : cases) {
        // 300 wide, 103 once turned by 70 degrees: test near both ends of what is left.
        const float reach = 150 * std::cos(c.turn * Pi / 180) - 8;
        for (float dx : {-reach, 0.0f, reach})
            ExpectColourNear(img.At({270 + c.pos.x + dx, 480 + c.pos.y}), RingColour,
                             "depth " + std::to_string(c.z) + ", turned " + std::to_string(c.turn) +
                                 ", " + std::to_string(dx));
    }
}

// A world-space canvas is drawn with the camera that sees it, after the world and before the
// overlays: a sign of 2x2 world units under a camera showing 20 units of height.
TEST_F(UiGoldenTest, WorldSpaceCanvasIsDrawnThroughTheCamera) {
    Open(540, 960);
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = Paper;
    cam->orthographicSize = 10;
    camGo->transform()->SetPosition({0, 0, -10});
    GameObject* wgo = GameObject::Create("World");
    wgo->AddComponent<RectTransform>()->SetSizeDelta({4, 4});
    wgo->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    Element(wgo->transform(), "Sign", {2, 0}, {2, 2})->color = RingColour;
    const Pixels img = Draw();
    EXPECT_EQ(UiRenderer::lastFrame().canvases, 1);
    // 48 pixels per world unit: the sign spans x 2 +- 1, i.e. 270 + 48 .. 270 + 144.
    ExpectColourNear(img.At({270 + 96, 480}), RingColour, "sign");
    ExpectColourNear(img.At({270 + 40, 480}), Paper, "left of the sign");
    ExpectColourNear(img.At({270 + 96, 480 + 56}), Paper, "above the sign");
}

}  // namespace
}  // namespace uitest
