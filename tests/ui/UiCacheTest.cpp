// The UI renderer keeps each canvas's meshes between frames. Whatever changes in a canvas must
// show in the very next frame exactly as a renderer starting afresh would draw it, and a still
// canvas must cost no rebuild at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiRenderer.h"
#include "tests/ui/UiFixture.h"

namespace uitest {
namespace {

// A backend that keeps what each frame drew: every vertex in world space with its packed
// colour and uv, and whether its triangle is drawn unblended, draw by draw.
class RecordingBackend final : public RenderBackend {
public:
    // Entries are stored in index order, so three in a row make a triangle and a plain quad takes
    // six, with its shared corners repeated.
    struct Vertex {
        Vector3 position;
        Vector2 uv;
        Color packed;
        bool opaque;  // among the mesh's leading indices drawn without blending
        bool covers;  // among those that hide what lies below
    };
    std::vector<Vertex> frame;

    const char* name() const override { return "recording"; }
    bool drawsPixels() const override { return false; }
    // Clearing here leaves only the latest frame in `frame`, so a test that compares two frames
    // must copy the first before running the next.
    void BeginFrame(int, int) override {
        frame.clear();
        _drawCalls = 0;
    }
    void SetViewport(const PixelRect&) override {}
    void Clear(bool, Color, bool) override {}
    void SetViewProjection(const Matrix4&, const Matrix4&) override {}
    void SetScissor(const PixelRect*) override {}
    // Vertices are expanded through the index list and moved to world space, so two frames compare
    // by what they draw, whatever the vertex numbering or the split between mesh and matrix. The
    // opaque and cover counts are positions in the index list, which is why they are tested
    // against k and not against the vertex number i.
    void Draw(const Mesh& mesh, const Material&, const Matrix4& objectToWorld) override {
        for (size_t k = 0; k < mesh.indices.size(); ++k) {
            const uint32_t i = mesh.indices[k];
            frame.push_back({objectToWorld.MultiplyPoint3x4(mesh.vertices[i]), mesh.uv[i],
                             mesh.colors[i], k < mesh.opaqueIndexCount,
                             k < mesh.coverIndexCount});
        }
        ++_drawCalls;
    }
    void EndFrame() override {}
    bool ReadPixels(int*, int*, std::vector<uint8_t>&) override { return false; }
    bool PrepareShader(const Shader&, std::string*) override { return true; }
    void ReleaseSlot(uint32_t) override {}
};

// Compares entry by entry, in drawing order: positions within 1e-3, uv, colours and flags by
// equality. The ASSERT leaves only this helper, so the calling test goes on to its remaining
// checks and cases.
void ExpectSameDrawing(const std::vector<RecordingBackend::Vertex>& got,
                       const std::vector<RecordingBackend::Vertex>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        const auto &a = got[i], &b = want[i];
        const bool same = std::fabs(a.position.x - b.position.x) < 1e-3f &&
                          std::fabs(a.position.y - b.position.y) < 1e-3f &&
                          std::fabs(a.position.z - b.position.z) < 1e-3f && a.uv == b.uv &&
                          a.packed.r == b.packed.r && a.packed.g == b.packed.g &&
                          a.packed.b == b.packed.b && a.packed.a == b.packed.a &&
                          a.opaque == b.opaque && a.covers == b.covers;
        if (!same) {
            // One report is enough: a single shifted entry would usually make those after it
            // differ too.
            ADD_FAILURE() << what << ": vertex " << i << " differs from a fresh build";
            return;
        }
    }
}

// Runs the UI renderer against the recording backend, so the tests read triangles and not pixels.
// The backend is a member of the fixture, and Graphics is given only its address.
class UiCacheTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterRenderTypes();  // the UI shader is a render asset
        Graphics::SetBackend(&backend);
    }
    void TearDown() override {
        // The backend is withdrawn while the member still exists, and before the base fixture
        // takes down its own state.
        Graphics::SetBackend(nullptr);
        UiTest::TearDown();
    }
    RecordingBackend backend;
};

// Each case builds a scene, lets it settle, makes one change and records the next frame. The
// renderer is then reset and the same scene drawn again, so the expected picture comes from the
// renderer itself and no vertex values are written out here.
TEST_F(UiCacheTest, EveryChangeShowsInTheNextFrameAsAFreshBuildDrawsIt) {
    struct Scene {
        Canvas* canvas;
        Image* panel;
        Image* badge;
        Image* bar;
        Text* label;
        CanvasGroup* group;
        Image* strip;  // opaque, apart from the panel: drawn first, without blending
    };
    struct Case {
        const char* what;
        // Applied between two frames. Some cases assign a member directly and others go through a
        // setter, and both must show in the next frame.
        std::function<void(Scene&)> change;
    };
    const std::vector<Case> cases = {
        {"colour field",
         [](Scene& s) {
             s.badge->color = Color{0.2f, 0.6f, 0.1f, 1};
         }},
        {"tint",
         [](Scene& s) {
             s.panel->SetTint(Color{0.5f, 0.5f, 0.5f, 1});
         }},
        {"text", [](Scene& s) { s.label->SetText("Level 12"); }},
        {"fill amount", [](Scene& s) { s.bar->SetFillAmount(0.25f); }},
        {"shape field", [](Scene& s) { s.badge->shape = ImageShape::Ring; }},
        {"moved",
         [](Scene& s) {
             s.badge->rectTransform()->SetAnchoredPosition({-200, 40});
         }},
        {"resized",
         [](Scene& s) {
             s.panel->rectTransform()->SetSizeDelta({500, 300});
         }},
        {"object switched off", [](Scene& s) { s.badge->gameObject()->SetActive(false); }},
        {"component switched off", [](Scene& s) { s.bar->SetEnabled(false); }},
        {"group alpha", [](Scene& s) { s.group->alpha = 0.5f; }},
        {"group faded out", [](Scene& s) { s.group->alpha = 0; }},
        {"drawn order", [](Scene& s) { s.label->transform()->SetSiblingIndex(0); }},
        {"element added",
         [this](Scene& s) {
             // The new element spans y -345 to -255 and so overlaps the strip, but it comes later
             // in the drawing order and belongs on top of it.
             Element(s.canvas->transform(), "New", {0, -300}, {90, 90})->shape = ImageShape::Circle;
         }},
        {"canvas moved to world space",
         [](Scene& s) { s.canvas->renderMode = RenderMode::WorldSpace; }},
        {"opaque strip made see-through",
         [](Scene& s) { s.strip->color = Color{1, 1, 1, 0.5f}; }},
        {"opaque strip moved off whole pixels",
         [](Scene& s) {
             // The half and quarter pixel offsets put the strip's edges between pixels, so its
             // flags can change as well as its position.
             s.strip->rectTransform()->SetAnchoredPosition({0.5f, -350.25f});
         }},
        {"badge moved under the opaque strip",
         [](Scene& s) {
             // The strip spans y -400 to -300 and the moved badge -360 to -240, so they now
             // overlap by 60. The badge is drawn earlier, so the strip may no longer go ahead of
             // it although the strip itself has not changed.
             s.badge->rectTransform()->SetAnchoredPosition({0, -300});
         }},
    };
    // One camera serves all the cases; the case that switches the canvas to world space needs it
    // to be seen.
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform()->SetPosition({0, 0, -10});
    camera->AddComponent<Camera>();
    for (const Case& c : cases) {
        Scene s{};
        s.canvas = MakeCanvas(c.what);
        s.panel = Element(s.canvas->transform(), "Panel", {0, 0}, {600, 400});
        s.panel->shape = ImageShape::RoundedRectangle;
        s.group = s.panel->gameObject()->AddComponent<CanvasGroup>();
        s.badge = Element(s.panel->transform(), "Badge", {100, 50}, {120, 120});
        s.badge->shape = ImageShape::Circle;
        s.bar = Element(s.panel->transform(), "Bar", {0, -120}, {400, 40});
        s.bar->type = ImageType::Filled;
        s.bar->fillMethod = FillMethod::Horizontal;
        s.label = Element<Text>(s.panel->transform(), "Label", {0, 120}, {500, 80});
        s.label->SetText("Level 1");
        s.strip = Element(s.canvas->transform(), "Strip", {0, -350}, {1080, 100});
        // This frame builds the meshes; the counters checked below belong to the second one.
        Idle();
        Idle();  // nothing changed: drawn from the kept meshes
        EXPECT_EQ(UiRenderer::lastFrame().rebuilt, 0) << c.what;
        EXPECT_EQ(UiRenderer::lastFrame().patched, 0) << c.what;
        const auto before = backend.frame;
        // Two empty recordings would compare as equal, so a scene that draws nothing must stop the
        // test here.
        ASSERT_FALSE(before.empty()) << c.what;

        c.change(s);
        // Exactly one frame runs after the change, so an update that arrives a frame late fails
        // the comparison.
        Idle();
        const auto cached = backend.frame;
        UiRenderer::Reset();  // a renderer that has kept nothing
        Idle();
        ExpectSameDrawing(cached, backend.frame, c.what);
        // Guards the case itself: a change without effect would leave the kept and the fresh
        // drawing equal and prove nothing. The uv is not looked at, so a change must show in the
        // count, a position, a colour or a flag.
        bool differs = cached.size() != before.size();
        // When the sizes differ the loop never starts, which keeps before[i] in range.
        for (size_t i = 0; !differs && i < cached.size(); ++i)
            differs = !(cached[i].position == before[i].position) ||
                      cached[i].covers != before[i].covers ||
                      cached[i].opaque != before[i].opaque ||
                      cached[i].packed.r != before[i].packed.r ||
                      cached[i].packed.g != before[i].packed.g ||
                      cached[i].packed.b != before[i].packed.b ||
                      cached[i].packed.a != before[i].packed.a;
        EXPECT_TRUE(differs) << c.what << ": the change drew nothing new";
        // Without this the next case would record this canvas along with its own.
        DestroyImmediate(s.canvas->gameObject());
    }
}

// A world-space canvas that moves as a whole (a label riding on a bird) keeps its meshes: only
// the matrix it is drawn with follows.
TEST_F(UiCacheTest, AMovingWorldSpaceCanvasIsRedrawnWithoutRebuilding) {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform()->SetPosition({0, 0, -10});
    camera->AddComponent<Camera>();
    Canvas* canvas = MakeCanvas();
    canvas->renderMode = RenderMode::WorldSpace;
    // At this scale the 100-unit ring is one world unit wide.
    canvas->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
    Element(canvas->transform(), "Ring", {0, 0}, {100, 100})->shape = ImageShape::Ring;
    Idle();
    Idle();
    const auto before = backend.frame;
    ASSERT_FALSE(before.empty());
    for (int frame = 1; frame <= 5; ++frame) {
        canvas->transform()->SetPosition({0.1f * static_cast<float>(frame), 0.05f, 0});
        Idle();
        EXPECT_EQ(UiRenderer::lastFrame().rebuilt, 0);
        EXPECT_EQ(UiRenderer::lastFrame().patched, 0);
        // Must hold before entry 0 is read below.
        ASSERT_EQ(backend.frame.size(), before.size());
        // Recorded positions include the draw matrix, so a stale matrix shows here even though
        // nothing was rebuilt. The offset is measured from the first recording and does not add up
        // from frame to frame: at frame 3 it is 0.3.
        EXPECT_NEAR(backend.frame[0].position.x - before[0].position.x,
                    0.1f * static_cast<float>(frame), 1e-4f);
    }
}

// A quad goes ahead of its batch, hiding what lies below it, only when it paints the pixels it
// covers opaquely and nothing before it in the batch lies under it; it is drawn without blending
// only when its edges lie on whole pixels too.
TEST_F(UiCacheTest, OpaqueRectanglesOverNothingEarlierGoFirstAndOnWholePixelsUnblended) {
    // The kinds build on each other: AheadBlended expects only the cover flag, AheadUnblended the
    // cover and opaque flags, InTurn neither.
    enum Drawn { InTurn, AheadBlended, AheadUnblended };
    struct Case {
        const char* what;
        std::function<void(Image& bar, Image& circle, Canvas& canvas)> setUp;
        Drawn drawn;
    };
    // The bar: 400x100 at the screen's centre, on whole pixels; a circle is drawn before it.
    auto circleAt = [](Vector2 pos) {
        // The bar spans x -200 to 200 and the circle is 100 wide. At -250 it ends at -200 and only
        // touches the bar; at -200 it reaches -150 and lies 50 units under it. The position is
        // captured by value because the returned function outlives the parameter.
        return [pos](Image&, Image& circle, Canvas&) {
            circle.rectTransform()->SetAnchoredPosition(pos);
        };
    };
    const std::vector<Case> cases = {
        {"a plain rectangle", [](Image&, Image&, Canvas&) {}, AheadUnblended},
        {"cut by a horizontal fill",
         [](Image& b, Image&, Canvas&) {
             // Half of 400 leaves a rectangle 200 wide whose cut edge is still upright and on a
             // whole pixel, so it counts like a plain one.
             b.type = ImageType::Filled;
             b.fillMethod = FillMethod::Horizontal;
             b.SetFillAmount(0.5f);
         },
         AheadUnblended},
        {"touching the circle edge to edge", circleAt({-250, 0}), AheadUnblended},
        {"edges between pixels",
         [](Image& b, Image&, Canvas&) {
             // The left edge moves from pixel 340 to 340.5. The bar still goes ahead, but its
             // partly covered edge pixels need blending.
             b.rectTransform()->SetAnchoredPosition({0.5f, 0.25f});
         },
         AheadBlended},
        {"over the circle", circleAt({-200, 0}), InTurn},
        {"rounded corners",
         [](Image& b, Image&, Canvas&) {
             // The quad's corners are no longer fully painted, so it cannot hide what lies below
             // them.
             b.shape = ImageShape::RoundedRectangle;
             b.cornerRadius = 10;
         },
         InTurn},
        {"a radial fill",
         [](Image& b, Image&, Canvas&) {
             // The same amount as the horizontal fill above, yet a radial one keeps its turn.
             b.type = ImageType::Filled;
             b.fillMethod = FillMethod::Radial360;
             b.SetFillAmount(0.5f);
         },
         InTurn},
        {"alpha short of one", [](Image& b, Image&, Canvas&) { b.color = Color{1, 1, 1, 0.98f}; },
         InTurn},
        {"a texture", [](Image& b, Image&, Canvas&) { b.texture = Texture::white(); }, InTurn},
        {"turned",
         [](Image& b, Image&, Canvas&) { b.transform()->SetLocalEulerAngles({0, 0, 10}); },
         InTurn},
        {"in a world-space canvas",
         [](Image&, Image&, Canvas& c) { c.renderMode = RenderMode::WorldSpace; }, InTurn},
    };
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform()->SetPosition({0, 0, -10});
    camera->AddComponent<Camera>();
    for (const Case& c : cases) {
        Canvas* canvas = MakeCanvas(c.what);
        Image* circle = Element(canvas->transform(), "Circle", {-500, 0}, {100, 100});
        circle->shape = ImageShape::Circle;
        Image* bar = Element(canvas->transform(), "Bar", {0, 0}, {400, 100});
        // The label overlaps the bar but is drawn after it, so it must not cost the bar its place;
        // only earlier elements count.
        Element<Text>(canvas->transform(), "Label", {0, 0}, {300, 80})->SetText("Over the bar");
        // Runs before the first frame, so the batch is built with the case's settings from the
        // start.
        c.setUp(*bar, *circle, *canvas);
        Idle();
        const auto& f = backend.frame;
        ASSERT_GE(f.size(), 12u) << c.what;
        // The leading run of each kind, and neither kind after it.
        for (const bool unblended : {false, true}) {
            auto is = [unblended](const RecordingBackend::Vertex& v) {
                return unblended ? v.opaque : v.covers;
            };
            size_t n = 0;
            while (n < f.size() && is(f[n])) ++n;
            // A bar that goes ahead blended is expected to give six cover entries and no unblended
            // ones.
            const bool want = unblended ? c.drawn == AheadUnblended : c.drawn != InTurn;
            EXPECT_EQ(n, want ? 6u : 0u)
                << c.what << (unblended ? ": unblended" : ": ahead") << " triangles";
            // Flags are set anew for every draw, so this also catches a later mesh in the frame
            // with a leading run of its own.
            EXPECT_TRUE(std::none_of(f.begin() + static_cast<std::ptrdiff_t>(n), f.end(), is))
                << c.what << ": only ahead of the rest";
        }
        DestroyImmediate(canvas->gameObject());
    }
}

}  // namespace
}  // namespace uitest
