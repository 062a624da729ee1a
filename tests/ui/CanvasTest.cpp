// Screen-space overlay canvases: world positions are screen pixels at any window size, and the
// scaler's width/height match.
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"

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

TEST_F(UiTest, CanvasMadeOnAPlainTransformGetsARectangle) {
    GameObject* go = GameObject::Create("Bare");
    auto* canvas = go->AddComponent<Canvas>();
    ASSERT_NE(canvas->rectTransform(), nullptr);
    EXPECT_NEAR(canvas->rectTransform()->rect().width, 1080, 1e-3f);
}

}  // namespace
}  // namespace uitest
