// What ends up on top, and how textures land on screen, with real GL: scenes built in code under
// the board camera, one pixel read back per case.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/math/Half.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

using engine::Color;
using engine::Material;

class DrawTest : public GlTest {
protected:
    // A 64x64 surface seen by an orthographic camera 10 above the board, half height 1: a quad
    // of scale 2 at the origin fills it.
    void SetUpScene() {
        Open(64, 64);
        engine::Runtime::AddScene(std::make_unique<engine::Scene>("draw_test"));
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 10, 0});
        cam->transform()->SetEulerAngles({90, 0, 0});
        auto* c = cam->AddComponent<engine::Camera>();
        c->orthographicSize = 1;
        c->backgroundColor = Color::Black();
    }
    // A flat quad on the board at height y, covering the whole view.
    engine::MeshRenderer* Quad(Material* m, float y, int sortingOrder = 0) {
        engine::GameObject* go = engine::GameObject::Create("Quad");
        go->transform()->SetPosition({0, y, 0});
        go->transform()->SetEulerAngles({90, 0, 0});
        go->transform()->SetLocalScale({2, 2, 1});
        go->AddComponent<engine::MeshFilter>()->mesh = &quad;
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->SetSharedMaterial(m);
        r->sortingOrder = sortingOrder;
        return r;
    }
    // A rounded-rectangle sprite material of one colour (alpha-blended, transparent queue).
    Material* Paint(Color c, int queue = -1) {
        auto m = std::make_unique<Material>(engine::Shader::Find("shaders/sdf_rounded_rect.glsl"));
        m->SetColor("_Color", c);
        m->SetFloat("_Radius", 0.0f);
        m->SetRenderQueue(queue);
        materials.push_back(std::move(m));
        return materials.back().get();
    }
    // The frame's pixel at (x, y) from the top left.
    Color Pixel(int x, int y) {
        engine::LoopOptions lo;
        lo.frames = 1;
        lo.fixedDt = 1.0f / 60.0f;
        engine::MainLoop loop(*platform, lo);
        while (loop.Step()) {
        }
        engine::PixelImage img;
        EXPECT_TRUE(platform->renderBackend()->ReadPixels(&img.width, &img.height, img.rgba));
        const size_t i = (static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4;
        return {img.rgba[i] / 255.0f, img.rgba[i + 1] / 255.0f, img.rgba[i + 2] / 255.0f, 1};
    }
    engine::Mesh quad = engine::Mesh::Quad();
    std::vector<std::unique_ptr<Material>> materials;
};

void ExpectColour(Color got, Color want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 2.0f / 255) << what;
    EXPECT_NEAR(got.g, want.g, 2.0f / 255) << what;
    EXPECT_NEAR(got.b, want.b, 2.0f / 255) << what;
}

TEST_F(DrawTest, QueueThenSortingOrderThenDistanceDecideWhatIsOnTop) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
    struct Case {
        const char* what;
        float redY, greenY;
        int redOrder, greenOrder;
        int redQueue, greenQueue;
        Color top;
    };
    const Case cases[] = {
        {"same order: the nearer one is drawn last", 0.5f, 0.0f, 0, 0, -1, -1, red},
        {"same order, the other way round", 0.0f, 0.5f, 0, 0, -1, -1, green},
        {"a higher sorting order wins though it lies further", 0.5f, 0.0f, 0, 1, -1, -1, green},
        {"a later queue wins over sorting order and distance", 0.0f, 0.5f, 5, 0, 4000, -1, red},
    };
    for (const Case& c : cases) {
        SetUpScene();
        // Created green first so creation order never decides by accident.
        Quad(Paint(green, c.greenQueue), c.greenY, c.greenOrder);
        Quad(Paint(red, c.redQueue), c.redY, c.redOrder);
        ExpectColour(Pixel(32, 32), c.top, c.what);
        TearDown();
    }
}

TEST_F(DrawTest, SeeThroughPaintBlendsOverWhatLiesBehind) {
    SetUpScene();
    Quad(Paint({1, 0, 0, 1}), 0.0f);
    Quad(Paint({0, 0, 1, 0.25f}), 0.5f);
    ExpectColour(Pixel(32, 32), {0.75f, 0, 0.25f, 1}, "a quarter of blue over red");
}

// Texture rows go up in stored order (v = 0 is the image's top row); with v flipped for the
// screen, an image appears upright, each texel where the file has it.
TEST_F(DrawTest, TexturesLandUprightAndPointFilteringKeepsTexelsApart) {
    SetUpScene();
    const std::unique_ptr<engine::Shader> shader = engine::Shader::FromSource(
        "shaders/texture_test.glsl",
        "uniform sampler2D _MainTex;  // default: white\n"
        "#ifdef VERTEX\nout vec2 vUV;\n"
        "void main() { vUV = tw_UV; gl_Position = tw_MatrixMVP * vec4(tw_Position, 1.0); }\n"
        "#endif\n#ifdef FRAGMENT\nin vec2 vUV;\nout vec4 fragColor;\n"
        "void main() { fragColor = texture(_MainTex, vec2(vUV.x, 1.0 - vUV.y)); }\n#endif\n");
    // 2x2, top row first: red, green / blue, white.
    const uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    engine::Texture tex;
    ASSERT_TRUE(tex.SetPixels(2, 2, px, sizeof px));
    tex.filterMode = engine::FilterMode::Point;
    Material m(shader.get());
    m.SetTexture("_MainTex", &tex);
    Quad(&m, 0);
    struct Case {
        int x, y;
        Color want;
        const char* what;
    };
    const Case cases[] = {{8, 8, {1, 0, 0, 1}, "top left"},
                          {56, 8, {0, 1, 0, 1}, "top right"},
                          {8, 56, {0, 0, 1, 1}, "bottom left"},
                          {56, 56, {1, 1, 1, 1}, "bottom right"},
                          {33, 31, {0, 1, 0, 1}, "just right of and above the middle: no blend"}};
    for (const Case& c : cases) ExpectColour(Pixel(c.x, c.y), c.want, c.what);

    // Bilinear: the middle of the picture is a blend of all four.
    tex.filterMode = engine::FilterMode::Bilinear;
    tex.Apply();
    const Color mid = Pixel(32, 32);
    EXPECT_GT(mid.r, 0.2f);
    EXPECT_GT(mid.g, 0.2f);
    EXPECT_GT(mid.b, 0.2f);
    EXPECT_LT(mid.r, 0.8f);
}

// A 3-D half-float texture reaches a sampler3D whole: every slice where it belongs with
// point sampling, a blend across slices with filtering, and values an 8-bit texture cannot hold.
// Its maker runs at the first draw that samples it and never for a shader that only declares it.
TEST_F(DrawTest, VolumeTexturesOfHalfFloatsAreSampledAndMadeOnlyWhenSampled) {
    SetUpScene();
    const char* body =
        "uniform highp sampler3D _Table;  // default: black\n"
        "uniform float _Slice;  // default: 0\n"
        "#ifdef VERTEX\nout vec2 vUV;\n"
        "void main() { vUV = tw_UV; gl_Position = tw_MatrixMVP * vec4(tw_Position, 1.0); }\n"
        "#endif\n#ifdef FRAGMENT\nin vec2 vUV;\nout vec4 fragColor;\n"
        "void main() { fragColor = SAMPLE; }\n#endif\n";
    auto shaderWith = [&](const std::string& path, const std::string& sample) {
        std::string source = body;
        source.replace(source.find("SAMPLE"), 6, sample);
        return engine::Shader::FromSource(path, source);
    };
    const std::unique_ptr<engine::Shader> sampling =
        shaderWith("shaders/volume_test.glsl",
                   "vec4(texture(_Table, vec3(vUV.x, 1.0 - vUV.y, _Slice)).rgb, 1.0)");
    const std::unique_ptr<engine::Shader> declaring =
        shaderWith("shaders/volume_unused.glsl", "vec4(0.0, 0.0, 1.0, 1.0)");

    // 2 x 2 x 2, slice 0 then slice 1, top row first. Slice 1's right column holds 0.3 and 0.7,
    // levels between bytes that an RGBA8 texture would round.
    const float texels[2][2][2][4] = {
        {{{1, 0, 0, 1}, {0, 1, 0, 1}}, {{0, 0, 1, 1}, {1, 1, 1, 1}}},
        {{{0, 0, 0, 1}, {0.3f, 0.7f, 0.3f, 1}}, {{1, 1, 0, 1}, {0.7f, 0.3f, 0.7f, 1}}}};
    const std::vector<uint8_t> halves =
        engine::HalfTexelBytes(std::span<const float>(&texels[0][0][0][0], 32));
    int made = 0;
    engine::Texture tex;
    tex.SetTexelMaker(engine::TextureDimension::Tex3D, engine::TextureFormat::RGBA16F, 2, 2, 2,
                      [&] {
                          ++made;
                          return std::vector(halves);
                      });
    tex.filterMode = engine::FilterMode::Point;
    Material unused(declaring.get());
    unused.SetTexture("_Table", &tex);
    engine::MeshRenderer* r = Quad(&unused, 0);
    ExpectColour(Pixel(8, 8), {0, 0, 1, 1}, "a shader that does not sample the table");
    EXPECT_EQ(made, 0) << "made for a shader that never samples it";

    Material m(sampling.get());
    m.SetTexture("_Table", &tex);
    r->SetSharedMaterial(&m);
    struct Case {
        float slice;
        int x, y;
        Color want;
        const char* what;
    };
    const Case cases[] = {{0.25f, 8, 8, {1, 0, 0, 1}, "slice 0, top left"},
                          {0.25f, 56, 8, {0, 1, 0, 1}, "slice 0, top right"},
                          {0.25f, 8, 56, {0, 0, 1, 1}, "slice 0, bottom left"},
                          {0.75f, 8, 56, {1, 1, 0, 1}, "slice 1, bottom left"},
                          {0.75f, 56, 8, {0.3f, 0.7f, 0.3f, 1}, "slice 1, top right"},
                          {0.75f, 56, 56, {0.7f, 0.3f, 0.7f, 1}, "slice 1, bottom right"}};
    for (const Case& c : cases) {
        m.SetFloat("_Slice", c.slice);
        ExpectColour(Pixel(c.x, c.y), c.want, c.what);
    }
    EXPECT_EQ(made, 1) << "made once, at the first draw that samples it";

    // Filtered: halfway between the slices, the top right texel blends green with (0.3, 0.7, 0.3).
    tex.filterMode = engine::FilterMode::Bilinear;
    m.SetFloat("_Slice", 0.5f);
    ExpectColour(Pixel(60, 4), {0.15f, 0.85f, 0.15f, 1}, "between slices 0 and 1");

    // A 2-D texture on a sampler3D is not sampled as garbage: the property's default instead.
    engine::Texture flat(1, 1);
    m.SetTexture("_Table", &flat);
    ExpectColour(Pixel(32, 32), {0, 0, 0, 1}, "2-D texture on a sampler3D");
}

// Array properties reach the shader element by element, int arrays included, and elements never
// set read the declared default.
TEST_F(DrawTest, ArrayPropertiesReachTheShaderElementByElement) {
    SetUpScene();
    const std::unique_ptr<engine::Shader> shader = engine::Shader::FromSource(
        "shaders/array_test.glsl",
        "uniform int _Kinds[4];     // default: 5\n"
        "uniform vec4 _Tints[4];    // default: 0 0 1 1\n"
        "#ifdef VERTEX\nvoid main() { gl_Position = tw_MatrixMVP * vec4(tw_Position, 1.0); }\n"
        "#endif\n#ifdef FRAGMENT\nout vec4 fragColor;\n"
        "void main() {\n"
        "    bool kinds = _Kinds[0] == 1 && _Kinds[1] == -2 && _Kinds[2] == 7 && _Kinds[3] == 5;\n"
        "    fragColor = kinds ? vec4(_Tints[1].rgb, 1.0) + vec4(_Tints[3].rgb, 0.0) * 0.5\n"
        "                      : vec4(1.0, 0.0, 1.0, 1.0);\n"
        "}\n#endif\n");
    Material m(shader.get());
    m.SetFloatArray(engine::Shader::PropertyToID("_Kinds"), {1, -2, 7});  // the 4th: default
    m.SetVectorArray(engine::Shader::PropertyToID("_Tints"), {{0, 0, 0, 1}, {0.5f, 0.25f, 0, 1}});
    Quad(&m, 0);
    // Tint 1 as set, tint 3 never set: its default blue at half strength on top.
    ExpectColour(Pixel(32, 32), {0.5f, 0.25f, 0.5f, 1}, "every element as set or defaulted");
}

// The list a culling shader is handed: the view is world x, z in -1..1, and each case's four
// boxes lie in it, off it, empty or nowhere a screen can hold. The shader paints the count in
// red and which elements came, in order, in green and blue.
TEST_F(DrawTest, ACullingShaderIsHandedTheBoxesThatReachItsPixelsInOrder) {
    SetUpScene();
    const std::unique_ptr<engine::Shader> shader = engine::Shader::FromSource(
        "shaders/cull_test.glsl",
        "#pragma cull _Lo _Hi\n"
        "uniform vec4 _Lo[4];\nuniform vec4 _Hi[4];\n"
        "#ifdef VERTEX\nvoid main() { gl_Position = tw_MatrixMVP * vec4(tw_Position, 1.0); }\n"
        "#endif\n#ifdef FRAGMENT\nout vec4 fragColor;\n"
        "void main() {\n"
        "    float first = tw_CullCount > 0 ? float(tw_Cull[0]) : 0.0;\n"
        "    float last = tw_CullCount > 0 ? float(tw_Cull[tw_CullCount - 1]) : 0.0;\n"
        "    fragColor = vec4(vec3(float(tw_CullCount), first, last) / 4.0, 1.0);\n"
        "}\n#endif\n");
    Material m(shader.get());
    Quad(&m, 0);
    const int lo = engine::Shader::PropertyToID("_Lo"), hi = engine::Shader::PropertyToID("_Hi");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    using V = engine::Vector4;
    const V onBoard0{-0.5f, 0, -0.5f, 0}, onBoard1{0.5f, 0, 0.5f, 0};  // a box in the view
    const V offLo{3, 0, 3, 0}, offHi{4, 0, 4, 0};                      // beside it
    const V emptyLo{0.5f, 0, 0.5f, 0}, emptyHi{-0.5f, 0, -0.5f, 0};    // min above max
    struct Case {
        const char* what;
        std::vector<V> lo, hi;
        Color want;  // count, first, last, each / 4
    };
    const std::vector<Case> cases = {
        {"every box in view",
         {onBoard0, onBoard0, onBoard0, onBoard0},
         {onBoard1, onBoard1, onBoard1, onBoard1},
         {1, 0, 0.75f, 1}},
        {"off the view and empty boxes left out",
         {offLo, onBoard0, emptyLo, onBoard0},
         {offHi, onBoard1, emptyHi, onBoard1},
         {0.5f, 0.25f, 0.75f, 1}},
        {"a box with no place on screen kept",
         {offLo, offLo, V{nan, 0, 0, 0}, offLo},
         {offHi, offHi, V{1, 0, 1, 0}, offHi},
         {0.25f, 0.5f, 0.5f, 1}},
        {"none reach the view",
         {offLo, offLo, offLo, offLo},
         {offHi, offHi, offHi, offHi},
         {0, 0, 0, 1}},
        // Fewer boxes than elements: the material does not say where they all are.
        {"no boxes for every element", {offLo}, {offHi}, {1, 0, 0.75f, 1}},
    };
    for (const Case& c : cases) {
        m.SetVectorArray(lo, c.lo);
        m.SetVectorArray(hi, c.hi);
        ExpectColour(Pixel(32, 32), c.want, c.what);
    }
}

// An overlay mesh of two screen-pixel quads: an opaque band along the top that the backend draws
// without blending, then a see-through square blended over the board.
engine::Mesh* g_overlayMesh = nullptr;
Material* g_overlayMaterial = nullptr;
void DrawOverlay() {
    engine::Graphics::DrawMesh(*g_overlayMesh, *g_overlayMaterial, engine::Matrix4::Identity());
}

// A kept board picture is made and copied back only where opaque panels drawn over it leave it
// showing, and every frame is the same as when the panels blend and hide nothing. A frame that
// needs what the panels hid makes the picture again.
TEST_F(DrawTest, AKeptPictureIsDrawnAndCopiedOnlyWhereOpaquePanelsLeaveItShowing) {
    SetUpScene();
    const std::unique_ptr<engine::Shader> board = engine::Shader::FromSource(
        "shaders/kept_board_test.glsl",
        "#pragma cache unchanged\n"
        "#ifdef VERTEX\nout vec2 vUV;\n"
        "void main() { vUV = tw_UV; gl_Position = tw_MatrixMVP * vec4(tw_Position, 1.0); }\n"
        "#endif\n#ifdef FRAGMENT\nin vec2 vUV;\nout vec4 fragColor;\n"
        "void main() { fragColor = vec4(vUV, 0.5, 1.0); }\n#endif\n");
    const std::unique_ptr<engine::Shader> panels = engine::Shader::FromSource(
        "shaders/panel_test.glsl",
        "#pragma queue overlay\n#pragma blend alpha\n#pragma ztest off\n#pragma zwrite off\n"
        "#ifdef VERTEX\nflat out vec4 vColor;\n"
        "void main() { vColor = tw_Color; gl_Position = tw_MatrixMVP * vec4(tw_Position, 1.0); }\n"
        "#endif\n#ifdef FRAGMENT\nflat in vec4 vColor;\nout vec4 fragColor;\n"
        "void main() { fragColor = vColor; }\n#endif\n");
    Material boardMaterial(board.get()), panelMaterial(panels.get());
    Quad(&boardMaterial, 0);
    engine::Mesh overlay;
    const Color band{0.9f, 0.2f, 0.1f, 1}, glass{0, 0, 1, 0.5f};
    auto rect = [&](float x0, float y0, float x1, float y1, Color c) {
        const auto base = static_cast<uint32_t>(overlay.vertices.size());
        overlay.vertices.insert(overlay.vertices.end(),
                                {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}});
        overlay.uv.insert(overlay.uv.end(), 4, {0, 0});
        overlay.colors.insert(overlay.colors.end(), 4, c);
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) overlay.indices.push_back(base + i);
    };
    rect(0, 48, 64, 64, band);
    rect(16, 8, 40, 32, glass);
    g_overlayMesh = &overlay;
    g_overlayMaterial = &panelMaterial;
    engine::Graphics::AddOverlayPass(&DrawOverlay, 100);
    engine::RenderBackend* gl = platform->renderBackend();
    engine::MainLoop loop(*platform, engine::LoopOptions{});
    loop.SyncScreen();
    // The whole frame drawn afresh, the band opaque or blended; the picture (rows top first).
    auto frame = [&](bool opaque) {
        overlay.opaqueIndexCount = overlay.coverIndexCount = opaque ? 6 : 0;
        overlay.MarkChanged();
        engine::Graphics::RedrawEverything();
        engine::Graphics::RenderFrame();
        engine::PixelImage img;
        EXPECT_TRUE(gl->ReadPixels(&img.width, &img.height, img.rgba));
        return img.rgba;
    };
    auto changeBoard = [&] { boardMaterial.SetFloat("_Unused", 0); };  // a new picture, same look
    constexpr int64_t Whole = 64 * 64, Shown = 64 * 48;
    // The board's first draw goes straight to the frame, the second keeps its picture.
    frame(false);
    frame(false);
    const std::vector<uint8_t> blended = frame(false);
    EXPECT_EQ(gl->keptPixelsCopied(), Whole) << "the board was not drawn from its picture";
    EXPECT_TRUE(frame(true) == blended) << "the frame changed with the band drawn unblended";
    EXPECT_EQ(gl->keptPixelsCopied(), Shown) << "the copy went under the opaque band";
    changeBoard();
    const std::vector<uint8_t> banded = frame(true);
    EXPECT_EQ(gl->keptPixelsShaded(), Shown) << "the new picture was drawn under the band";
    EXPECT_TRUE(banded == blended);
    // Half blue over the board, and the band in its own colour: neither lost its blend mode.
    const auto at = [&](int x, int y) { return &banded[(static_cast<size_t>(y) * 64 + x) * 4]; };
    EXPECT_EQ(at(20, 8)[0], 230);
    EXPECT_GT(at(24, 44)[2], 150);
    EXPECT_LT(at(24, 44)[2], 220);

    // The band see-through: the board shows under it, so the picture is made whole again.
    for (int i = 0; i < 4; ++i) overlay.colors[static_cast<size_t>(i)].a = 0.5f;
    const std::vector<uint8_t> uncovered = frame(false);
    EXPECT_EQ(gl->keptPixelsShaded(), Whole) << "the picture lacking the band's rows was kept";
    changeBoard();
    EXPECT_TRUE(frame(false) == uncovered);

    // Panels of a shader that never blends still hide what lies below and are drawn themselves.
    const std::unique_ptr<engine::Shader> solid = engine::Shader::FromSource(
        "shaders/solid_panel_test.glsl",
        "#pragma queue overlay\n#pragma ztest off\n#pragma zwrite off\n"
        "#ifdef VERTEX\nflat out vec4 vColor;\n"
        "void main() { vColor = tw_Color; gl_Position = tw_MatrixMVP * vec4(tw_Position, 1.0); }\n"
        "#endif\n#ifdef FRAGMENT\nflat in vec4 vColor;\nout vec4 fragColor;\n"
        "void main() { fragColor = vColor; }\n#endif\n");
    Material solidMaterial(solid.get());
    g_overlayMaterial = &solidMaterial;
    auto bandColour = [&](Color c) {
        for (int i = 0; i < 4; ++i) overlay.colors[static_cast<size_t>(i)] = c;
    };
    bandColour({0.1f, 0.8f, 0.3f, 1});
    frame(false);
    bandColour(band);
    const std::vector<uint8_t> solidBanded = frame(true);
    EXPECT_TRUE(solidBanded == frame(false)) << "the unblended panels were not drawn in full";
    engine::Graphics::RemoveOverlayPass(&DrawOverlay);
}

}  // namespace
}  // namespace rendertest
