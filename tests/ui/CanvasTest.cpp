// Screen-space overlay canvases: world positions are screen pixels at any window size, and the
// scaler's width/height match.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "UiFixture.h"
#include "engine/ui/ScreenLayout.h"

namespace uitest {
namespace {

TEST(CanvasScaler, MatchBlendsWidthAndHeightInLogSpace) {
    CanvasScaler s;  // reference 1080x1920
    struct Case {
        float w, h, match, expected;
    };
    const Case cases[] = {
        {1080, 1920, 0, 1},     {540, 960, 0.5f, 0.5f}, {1080, 2400, 0, 1},
        {1080, 2400, 1, 1.25f}, {2160, 960, 0.5f, 1},   {720, 1280, 0, 720.0f / 1080},
        {0, 1920, 0, 1},  // a zero-size window: no scale rather than NaN
    };
    for (const Case& c : cases) {
        s.matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.ComputeScaleFactor(c.w, c.h), c.expected, 1e-5f)
            << c.w << "x" << c.h << " match " << c.match;
    }
    s.uiScaleMode = ScaleMode::ConstantPixelSize;
    s.scaleFactor = 2;
    EXPECT_FLOAT_EQ(s.ComputeScaleFactor(100, 100), 2);
}

TEST_F(UiTest, OverlayWorldPositionIsScreenPositionAtEveryWindowSize) {
    Canvas* canvas = MakeCanvas("Hud", 0, 0.5f);
    // A progress bar hanging 150 reference pixels below the top edge, 600 wide.
    Image* bar = Element(canvas->transform(), "Bar", {0, -150}, {600, 40});
    bar->rectTransform()->SetAnchors({0.5f, 1}, {0.5f, 1});
    struct Size {
        int w, h;
    };
    for (const Size sz : {Size{1080, 1920}, Size{720, 1600}, Size{1440, 2560}}) {
        Screen::SetSize(sz.w, sz.h);
        Engine::RunFrame(1.0f / 60);  // overlays follow the screen in the Input stage
        const float s = canvas->scaleFactor();
        EXPECT_NEAR(s, std::sqrt((sz.w / 1080.0f) * (sz.h / 1920.0f)), 1e-4f);
        const Vector3 p = bar->rectTransform()->position();
        EXPECT_NEAR(p.x, sz.w * 0.5f, 1e-2f) << sz.w;
        EXPECT_NEAR(p.y, sz.h - 150 * s, 1e-2f) << sz.w;
        Vector3 w[4];
        bar->rectTransform()->GetWorldCorners(w);
        EXPECT_NEAR(w[2].x - w[0].x, 600 * s, 1e-2f);
        // Placing an element at a screen point puts it under that point.
        bar->rectTransform()->SetPosition({100, 200, 0});
        std::vector<RaycastResult> hits;
        EventSystem::RaycastScreenPoint({100, 200}, hits);
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0].gameObject, bar->gameObject());
        bar->rectTransform()->SetAnchoredPosition({0, -150});
    }
}

TEST_F(UiTest, WorldSpaceCanvasKeepsItsAuthoredRectangle) {
    GameObject* go = GameObject::Create("Sign");
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta({3, 2});
    rt->SetPosition({5, 0, 1});
    go->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    Screen::SetSize(640, 480);
    Engine::RunFrame(1.0f / 60);
    EXPECT_EQ(rt->sizeDelta(), Vector2(3, 2));
    EXPECT_EQ(rt->position(), Vector3(5, 0, 1));
}

// The second placement of a LandscapeLayout is for screens wider than tall: a square window
// keeps the authored, portrait one.
TEST_F(UiTest, OnlyAScreenWiderThanTallTakesTheLandscapePlacement) {
    Image* bar = Element(MakeCanvas()->transform(), "Bar", {0, 500}, {200, 100});
    auto* layout = bar->gameObject()->AddComponent<LandscapeLayout>();
    layout->anchoredPosition = {300, 0};
    layout->sizeDelta = {100, 400};
    const struct {
        int w, h;
        bool landscape;
    } screens[] = {
        {1000, 1200, false}, {1200, 1000, true}, {1000, 1000, false}, {1001, 1000, true}};
    for (const auto& sc : screens) {
        SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
        Screen::SetSize(sc.w, sc.h);
        Engine::RunFrame(1.0f / 60);
        EXPECT_EQ(bar->rectTransform()->anchoredPosition(),
                  sc.landscape ? Vector2(300, 0) : Vector2(0, 500));
        EXPECT_EQ(bar->rectTransform()->sizeDelta(),
                  sc.landscape ? Vector2(100, 400) : Vector2(200, 100));
    }
}

TEST_F(UiTest, CanvasMadeOnAPlainTransformGetsARectangle) {
    GameObject* go = GameObject::Create("Bare");
    auto* canvas = go->AddComponent<Canvas>();
    ASSERT_NE(canvas->rectTransform(), nullptr);
    EXPECT_NEAR(canvas->rectTransform()->rect().width, 1080, 1e-3f);
}

}  // namespace
}  // namespace uitest
