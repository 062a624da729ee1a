// Canvases into vertex lists and draw commands: what each graphic adds, fills, and how few
// commands a HUD needs.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/text/NumberFormat.h"
#include "engine/ui/UiBatch.h"
#include "tests/support/AllocationCounter.h"

namespace uitest {
namespace {

class BatchTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
    }
    const UiBatch& Build() {
        BuildCanvasBatch(*canvas, batch);
        return batch;
    }
    Canvas* canvas = nullptr;
    UiBatch batch;
};

TEST_F(BatchTest, ShapesAndOneFontShareOneDrawCall) {
    for (int i = 0; i < 5; ++i) {
        Image* img = Element(canvas->transform(), "Panel", {0, i * 100.0f}, {300, 80});
        img->shape = ImageShape::RoundedRectangle;
        Text* t = Element<Text>(img->transform(), "Label", {0, 0}, {300, 80});
        t->SetText("关卡 " + std::to_string(i + 10));
    }
    const UiBatch& b = Build();
    ASSERT_EQ(b.commands.size(), 1u);
    EXPECT_EQ(b.commands[0].texture, Font::Default());
    // 5 panels + 5 labels of 4 visible glyphs ("关卡 1x": the space draws nothing).
    EXPECT_EQ(b.vertices.size(), (5u + 5u * 4u) * 4u);
    EXPECT_EQ(b.commands[0].indexCount, b.indices.size());
}

TEST_F(BatchTest, ADifferentTextureStartsANewCommandInDrawOrder) {
    engine::Texture picture(2, 2);
    engine::Texture* tex = &picture;
    // Labels tall enough for one line at 48 px (a line that does not fit is not drawn).
    Element(canvas->transform(), "A", {0, 0}, {10, 10});
    Element<Text>(canvas->transform(), "L", {0, 0}, {100, 80})->SetText("a");
    Element(canvas->transform(), "Pic", {0, 0}, {10, 10})->texture = tex;
    Element(canvas->transform(), "B", {0, 0}, {10, 10});
    Element<Text>(canvas->transform(), "L2", {0, 0}, {100, 80})->SetText("b");
    const UiBatch& b = Build();
    ASSERT_EQ(b.commands.size(), 3u);  // [A, a] [Pic, B] [b]
    EXPECT_EQ(b.commands[0].texture, Font::Default());
    EXPECT_EQ(b.commands[1].texture, tex);
    EXPECT_EQ(b.commands[1].indexCount, 12u);
    EXPECT_EQ(b.commands[2].firstIndex, 24u);
}

TEST_F(BatchTest, FillsCutTheQuadOrPassTheArc) {
    Image* h = Element(canvas->transform(), "H", {0, 0}, {200, 100});
    h->type = ImageType::Filled;
    h->fillMethod = FillMethod::Horizontal;
    h->fillOrigin = 1;  // from the right
    h->SetFillAmount(0.25f);
    Image* r = Element(canvas->transform(), "R", {0, 0}, {100, 100});
    r->shape = ImageShape::Ring;
    r->type = ImageType::Filled;
    r->fillMethod = FillMethod::Radial360;
    r->fillOrigin = 2;  // top
    r->SetFillAmount(0.6f);
    Image* empty = Element(canvas->transform(), "E", {0, 0}, {100, 100});
    empty->type = ImageType::Filled;
    empty->SetFillAmount(-3);  // clamped to 0: draws nothing
    EXPECT_FLOAT_EQ(empty->fillAmount(), 0);
    Image* clear = Element(canvas->transform(), "C", {0, 0}, {100, 100});
    clear->color.a = 0;  // invisible: no quad, still a ray-cast target

    const UiBatch& b = Build();
    ASSERT_EQ(b.vertices.size(), 8u);
    const UiVertex* hv = &b.vertices[0];
    // Right quarter of a 200-wide rect centred on the screen: x from 590 to 640.
    EXPECT_NEAR(hv[0].position.x, 590, 1e-3f);
    EXPECT_NEAR(hv[2].position.x, 640, 1e-3f);
    // The shape keeps its full size, so the rounded ends stay where they were.
    EXPECT_FLOAT_EQ(hv[0].shape.x, 100);
    EXPECT_FLOAT_EQ(hv[0].local.x, 50);
    const UiVertex& rv = b.vertices[4];
    EXPECT_FLOAT_EQ(rv.fill.y, 0.6f);
    EXPECT_FLOAT_EQ(rv.fill.z, Pi / 2);
    EXPECT_FLOAT_EQ(rv.fill.w, -1);   // clockwise
    EXPECT_FLOAT_EQ(rv.shape.z, 50);  // circle radius
    EXPECT_FLOAT_EQ(rv.shape.w, 12);  // ring thickness

    std::vector<RaycastResult> hits;
    EventSystem::RaycastScreenPoint({540, 960}, hits);
    EXPECT_EQ(hits.size(), 4u);
}

// Authored dash settings become the quad's dash pattern; settings that could not draw a dashed
// band give no quad rather than a disc or a solid ring.
TEST_F(BatchTest, DashedRingCarriesItsDashesOrDrawsNothing) {
    struct Case {
        int count;
        float ratio, thickness;
        bool drawn;
        Vector2 dash;
    };
    const Case cases[] = {
        {16, 0.4f, 10, true, {16, 0.4f}},
        {0, 0.5f, 10, true, {1, 0.5f}},       // at least one dash
        {1000, 0.5f, 10, true, {127, 0.5f}},  // no more than the shader can tell
        {16, 1.5f, 10, true, {0, 0}},         // all paint: a solid band
        {16, 0, 10, false, {}},               // no paint
        {16, NAN, 10, false, {}},
        {16, 0.5f, 0, false, {}},  // no band
        {16, 0.5f, -4, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.count << " dashes, ratio " << c.ratio << ", thickness " << c.thickness);
        Image* r = Element(canvas->transform(), "Dashes", {0, 0}, {100, 100});
        r->shape = ImageShape::DashedRing;
        r->dashCount = c.count;
        r->dashRatio = c.ratio;
        r->ringThickness = c.thickness;
        const UiBatch& b = Build();
        ASSERT_EQ(b.vertices.size(), c.drawn ? 4u : 0u);
        if (c.drawn) {
            EXPECT_FLOAT_EQ(b.vertices[0].dash.x, c.dash.x);
            EXPECT_FLOAT_EQ(b.vertices[0].dash.y, c.dash.y);
            EXPECT_FLOAT_EQ(b.vertices[0].shape.w, c.thickness);
        }
        DestroyImmediate(r->gameObject());
    }
}

TEST_F(BatchTest, TintGroupAlphaAndInactiveObjects) {
    Image* a = Element(canvas->transform(), "A", {0, 0}, {10, 10});
    a->color = {1, 0, 0, 1};
    a->SetTint({0.5f, 1, 1, 1});
    auto* group = a->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    Element(canvas->transform(), "Off", {0, 0}, {10, 10})->gameObject()->SetActive(false);
    Element(canvas->transform(), "Disabled", {0, 0}, {10, 10})->SetEnabled(false);
    const UiBatch& b = Build();
    ASSERT_EQ(b.vertices.size(), 4u);
    EXPECT_EQ(b.vertices[0].color, PackColor({0.5f, 0, 0, 0.5f}));
    EXPECT_EQ(PackColor({2, -1, NAN, 1}), 0xFF0000FFu);  // clamped, NaN as 0
}

TEST_F(BatchTest, TextWithoutItsFontDrawsNothingAndSaysSo) {
    AssetDatabase::SetRoot("/nonexistent");
    Text* t = Element<Text>(canvas->transform(), "Lost", {0, 0}, {100, 50});
    t->SetText("abc");
    engine::LogCapture capture;
    const UiBatch& b = Build();
    Build();
    const std::string err = capture.Text();
    EXPECT_TRUE(b.vertices.empty());
    EXPECT_NE(err.find("Lost"), std::string::npos) << err;
    EXPECT_EQ(err.find("Lost"), err.rfind("Lost")) << "said more than once: " << err;
}

// A HUD in steady play: counters tick, a fill moves, a badge slides, the pointer is asked about,
// and the canvas is batched, frame after frame, without touching the heap once warmed up.
TEST_F(BatchTest, SteadyHudFramesDoNotAllocate) {
    MakeEventSystem();
    std::vector<Text*> labels;
    for (int i = 0; i < 4; ++i) {
        Text* t = Element<Text>(canvas->transform(), "Counter", {0, i * 120.0f}, {400, 100});
        t->SetText("0");
        labels.push_back(t);
    }
    Image* ring = Element(canvas->transform(), "Ring", {0, -300}, {200, 200});
    ring->shape = ImageShape::Ring;
    ring->type = ImageType::Filled;
    Image* badge = Element(canvas->transform(), "Badge", {-300, 0}, {100, 100});
    Locale::SetCurrent(Locale::FromName("en_US"));
    std::string scratch;
    auto frame = [&](int n) {
        for (size_t i = 0; i < labels.size(); ++i) {
            // Same digit count every frame, as a counter in steady play has.
            FormatN0(100000 + (n * 37 + static_cast<int>(i)) % 900000, Locale::Current(), scratch);
            labels[i]->SetText(scratch);
        }
        ring->SetFillAmount(static_cast<float>(n % 100) / 100.0f);
        badge->rectTransform()->SetAnchoredPosition({-300.0f + static_cast<float>(n % 40), 0});
        Idle({540, 960});
        Build();
    };
    for (int n = 0; n < 5; ++n) frame(n);
    ASSERT_GT(batch.vertices.size(), 4u * 20);  // the labels really draw
    const long before = testsupport::AllocationCounter::count;
    for (int n = 5; n < 65; ++n) frame(n);
    EXPECT_EQ(testsupport::AllocationCounter::count, before);
}

}  // namespace
}  // namespace uitest
