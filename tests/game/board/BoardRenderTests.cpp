// The board shader against the birds, on real GL offscreen: where exactly a recipe's shapes
// overlap, the board must show the colour the bird wears (the CPU paint mix). And the first level
// as the player sees it at start, through the real executable, against its reference image.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <GLES3/gl3.h>
#include "engine/platform/Platform.h"

#include "engine/render/Graphics.h"
#include "engine/render/ImageIO.h"
#include "engine/render/gl/DriverAllocations.h"
#include "engine/render/gl/GlBackend.h"
#include "game/board/GameController.h"
#include "game/board/ShaderController.h"
#include "game/settings/ColorAssist.h"
#include "game/targets/CustomColorPicker.h"
#include "tests/game/GameFixture.h"
#include "tests/platform/RunApp.h"
#include "tests/support/ScreenshotGolden.h"

using namespace Tintwell::Core;
using nlohmann::json;

namespace {

constexpr int Width = 270, Height = 480;

using engine::DriverAllocations;

class BoardRender : public gametest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        platform = engine::CreatePlatform(engine::PlatformKind::Headless);
        ASSERT_NE(platform, nullptr);
        engine::PlatformOptions o;
        o.kind = engine::PlatformKind::Headless;
        o.width = Width;
        o.height = Height;
        std::string error;
        if (!platform->Open(o, &error)) GTEST_SKIP() << "no offscreen GL here: " << error;
        opened = true;
        int w = 0, h = 0;
        platform->GetDrawableSize(&w, &h);
        engine::Screen::SetSize(w, h);
    }
    void TearDown() override {
        engine::Statics::ResetAll();
        if (opened) platform->Close();
        platform.reset();
        BoardTest::TearDown();
    }

    // The pixel at board point (x, z) of the frame drawn last, 0..255.
    std::array<int, 3> PixelAt(float x, float z) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(platform->renderBackend()->ReadPixels(&w, &h, rgba));
        const engine::Vector2 s = ScreenOf(x, z);
        const int px = static_cast<int>(s.x);
        const int py = h - 1 - static_cast<int>(s.y);  // rows are stored top first
        const size_t i = (static_cast<size_t>(py) * static_cast<size_t>(w) + px) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }

    void RedrawnFramesEqualWholeOnes();

    DriverAllocations driver;
    std::unique_ptr<engine::Platform> platform;
    bool opened = false;
};

TEST_F(BoardRender, WhereExactlyTheRecipesShapesOverlapTheBoardWearsTheBirdsColour) {
    // Each case stacks its shapes over a bird at the origin, of different kinds and sizes so
    // their edges lie apart; the camera leaves the bird layer out, so the centre pixel is board.
    struct Case {
        std::vector<std::string> recipe;
        json shapes;
    };
    const std::vector<Case> cases = {
        {{"Red"}, {Shape("Circle", {0, 0, 0, 0}, {1.2f, 0}, "Red")}},
        {{"White"}, {Shape("Rectangle", {0.2f, 0, 0, 0}, {1.5f, 1}, "White")}},
        {{"Blue", "Yellow"},
         {Shape("Circle", {-0.3f, 0, 0, 0}, {1.2f, 0}, "Blue"),
          Shape("Rectangle", {0.4f, 0, 0.2f, 0}, {1, 0.9f}, "Yellow")}},
        {{"Red", "Yellow"},
         {Shape("Triangle", {0, 0, 0.2f, 0}, {3, 0}, "Red"),
          Shape("Circle", {0.3f, 0, 0, 0}, {1, 0}, "Yellow")}},
        {{"Red", "Blue", "White"},
         {Shape("Circle", {-0.4f, 0, 0, 0}, {1.1f, 0}, "Red"),
          Shape("Circle", {0.4f, 0, 0, 0}, {1.1f, 0}, "Blue"),
          Shape("Rectangle", {0, 0, 0.5f, 0}, {1.4f, 1}, "White")}},
        {{"Red", "Red", "Yellow"},
         {Shape("Circle", {-0.3f, 0, 0, 0}, {1.1f, 0}, "Red"),
          Shape("Rectangle", {0.2f, 0, 0, 0}, {1.1f, 1.2f}, "Red"),
          Shape("Circle", {0.4f, 0, 0.3f, 0}, {1.2f, 0}, "Yellow")}},
        {{"Black", "Yellow"},
         {Shape("Circle", {0, 0, 0, 0}, {1, 0}, "Black"),
          Shape("Circle", {0.3f, 0, 0, 0}, {1, 0}, "Yellow")}},
    };
    for (const Case& c : cases) {
        json scene = json::parse(Scene(c.shapes, json::array({BirdObject(10, 0, 0, c.recipe)})));
        scene["objects"][0]["components"][0]["cullingMask"] = {"Board"};
        Load(scene.dump());
        // A lift the board adds to its paint and the bird to its mix (the default is zero).
        engine::FindFirst<ShaderController>()->targetRenderer->sharedMaterial()->SetColor(
            ShaderController::AdditiveBrightnessID(), {0.04f, 0.02f, 0.01f, 0});
        Frame();  // slots written and the board's brightness copied to the bird; drawn
        auto* picker = engine::FindFirst<CustomColorPicker>();
        ASSERT_NE(picker, nullptr);
        const engine::Color bird = *picker->PickColor();
        const std::array<int, 3> board = PixelAt(0, 0);
        const float want[3] = {bird.r, bird.g, bird.b};
        std::string name;
        for (const auto& r : c.recipe) name += r + " ";
        for (int k = 0; k < 3; ++k) {
            const int expected = static_cast<int>(std::lround(engine::Clamp01(want[k]) * 255));
            EXPECT_NEAR(board[k], expected, 2) << name << "channel " << k;
        }
    }
}

// The board keeps its picture while nothing it depends on changes; a moved shape, a new colour
// or a moved camera must still show in the very next frame.
TEST_F(BoardRender, AStillBoardIsKeptAndAnyChangeShowsInTheNextFrame) {
    json scene = json::parse(
        Scene(json::array({Shape("Circle", {0, 0, 0, 0}, {0.8f, 0}, "Red")}), json::array()));
    scene["objects"][0]["components"][0]["cullingMask"] = {"Board"};
    Load(scene.dump());
    Frame();
    const std::array<int, 3> red = PixelAt(0, 0), paper = PixelAt(2, 0);
    ASSERT_GT(red[0] - red[2], 100) << "the circle is not drawn";
    Frame();  // nothing changed: drawn from the kept picture
    EXPECT_EQ(PixelAt(0, 0), red);
    EXPECT_EQ(PixelAt(2, 0), paper);

    auto* sc = engine::FindFirst<ShaderController>();
    sc->MoveShape(0, {2, 0, 0, 0});
    Frame();
    EXPECT_NEAR(PixelAt(2, 0)[0], red[0], 2);
    EXPECT_GT(PixelAt(0, 0)[2], red[2] + 100) << "the old place still shows the circle";

    VennShapeData blue = engine::FindFirst<GameController>()->Shapes()[0];
    blue.UpdatePosition({2, 0, 0, 0});
    blue.ChangeColor(engine::AssetDatabase::Load<ColorData>("assets/colors/Blue.json"));
    sc->UpdateShader(0, blue);
    Frame();
    EXPECT_GT(PixelAt(2, 0)[2] - PixelAt(2, 0)[0], 100) << "the new colour does not show";

    engine::Camera::main()->transform()->SetPosition({2, 10, 0});
    Frame();  // the circle is now under the middle of the screen
    EXPECT_NEAR(ScreenOf(2, 0).x, Width * 0.5f, 1.0f);
    EXPECT_GT(PixelAt(2, 0)[2] - PixelAt(2, 0)[0], 100) << "the view did not follow the camera";

    // The frame's clear waits for the kept board's copy; with the board gone it must still run.
    sc->targetRenderer->SetEnabled(false);
    Frame();
    const engine::Color bg = engine::Camera::main()->backgroundColor;
    const std::array<int, 3> cleared = PixelAt(2, 0);
    const float want[3] = {bg.r, bg.g, bg.b};
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(cleared[k], std::lround(engine::Clamp01(want[k]) * 255), 1)
            << "the board's last picture stayed where the clear should be, channel " << k;
}

// While a shape is picked up, dragged, re-coloured, re-sized or dropped only the part of the
// board it changed is shaded again; every such frame must still equal a full redraw of the same
// board: the old place repainted, the overlap with a shape it passes over mixed, the held shadow
// following it, appearing and going.
TEST_F(BoardRender, EachHintedChangeRepaintsOnlyItsBoxYetMatchesAFullRedraw) {
    json scene = json::parse(
        Scene(json::array({Shape("Circle", {-2, 0, 0, 0}, {0.7f, 0}, "Red"),
                           Shape("Rectangle", {0.5f, 0, 0.3f, 0}, {0.8f, 0.6f}, "Yellow"),
                           Shape("Triangle", {1.5f, 0, -1.5f, 0}, {1.4f, 0}, "Blue")}),
              json::array()));
    scene["objects"][0]["components"][0]["cullingMask"] = {"Board"};
    // The assist marks too: they are printed only where a shape covers them whole.
    Tintwell::UI::ColorAssist::Enable(true);
    Load(scene.dump());
    auto* sc = engine::FindFirst<ShaderController>();
    engine::Material* board = sc->targetRenderer->sharedMaterial();
    ASSERT_NE(board->shader(), sc->shader) << "drawn without the marks";
    Frame();
    engine::RenderBackend* gl = platform->renderBackend();
    const int64_t wholeFrame = static_cast<int64_t>(Width) * Height;
    // The board's first draw goes straight into the frame; the next one keeps its picture.
    ASSERT_EQ(gl->keptPixelsShaded(), 0) << "the first draw kept a picture";
    // Nothing changed, so the frame would not be drawn at all: draw it whole.
    engine::Graphics::RedrawEverything();
    Frame();
    ASSERT_EQ(gl->keptPixelsShaded(), wholeFrame) << "the second draw kept no picture";
    auto pixels = [&] {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(gl->ReadPixels(&w, &h, rgba));
        return rgba;
    };
    const std::vector<uint8_t> start = pixels();
    const GameController* game = engine::FindFirst<GameController>();
    auto withColour = [&](int slot, const char* colour) {
        VennShapeData r = game->Shapes()[static_cast<size_t>(slot)];
        r.ChangeColor(engine::AssetDatabase::Load<ColorData>(std::string("assets/colors/") +
                                                             colour + ".json"));
        sc->UpdateShader(slot, r);
    };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The finger picks the circle up, drags it from the left across the rectangle (overlapping
    // it at x = 0.5) and on past it, and lets go; then one shape changes colour, one size, and
    // another is held.
    const std::vector<Step> steps = {
        {"pick-up", [&] { Down(-2, 0); }},
        {"drag 1", [&] { MoveTo(-1.6f, 0.1f); }},
        {"drag 2", [&] { MoveTo(-0.8f, 0.2f); }},
        {"drag 3", [&] { MoveTo(0.2f, 0.3f); }},
        {"drag 4", [&] { MoveTo(0.6f, 0.2f); }},
        {"drag 5", [&] { MoveTo(1.4f, -0.4f); }},
        {"drop", [&] { Up(2.4f, -0.6f); }},
        {"colour of the rectangle",
         [&] {
             withColour(1, "Red");
             Frame();
         }},
        {"size of the triangle",
         [&] {
             const VennShapeData& t = game->Shapes()[2];
             sc->UpdateShader(
                 2, VennShapeData(t.Position(), {1.0f, 0}, t.ColorData(), ShapeType::Triangle));
             Frame();
         }},
        {"the triangle held",
         [&] {
             sc->SetHeldShape(2);
             Frame();
         }},
    };
    const int paperGrain = engine::Shader::PropertyToID("_PaperGrain");
    for (const Step& step : steps) {
        step.change();
        const int64_t repainted = gl->keptPixelsShaded();
        const std::vector<uint8_t> partial = pixels();
        // The same value again: a change with no hint, so the next frame shades every pixel.
        board->SetFloat(paperGrain, board->GetFloat(paperGrain));
        Frame();
        ASSERT_EQ(gl->keptPixelsShaded(), wholeFrame) << step.what << ": no full redraw";
        EXPECT_GT(repainted, 0) << step.what << ": the kept board was not repainted";
        EXPECT_LT(repainted, wholeFrame / 2) << step.what << ": repainted as a whole";
        const std::vector<uint8_t> full = pixels();
        ASSERT_EQ(partial.size(), full.size());
        int worst = 0;
        size_t off = 0;
        for (size_t k = 0; k < full.size(); ++k)
            if (std::abs(partial[k] - full[k]) > worst) {
                worst = std::abs(partial[k] - full[k]);
                off = k / 4;
            }
        EXPECT_LE(worst, 1) << step.what << ": pixel (" << off % Width << ", " << off / Width
                            << ") differs from a full redraw by " << worst;
    }
    EXPECT_NE(pixels(), start) << "the changes did not show";

    // Colour assist switched off and on again: the plain board, without the marks, from the very
    // next frame, and the marks back from the next. The two shaders are built apart, so a pixel
    // may round the other way: only a difference above 1 counts.
    auto differing = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int n = 0;
        for (size_t k = 0; k < a.size() && k < b.size(); ++k) n += std::abs(a[k] - b[k]) > 1;
        return n;
    };
    Frame();
    const std::vector<uint8_t> marked = pixels();
    Tintwell::UI::ColorAssist::Enable(false);
    Frame();
    EXPECT_EQ(board->shader(), sc->shader);
    EXPECT_GT(differing(pixels(), marked), 0) << "the marks stayed";
    Tintwell::UI::ColorAssist::Enable(true);
    Frame();
    EXPECT_EQ(differing(pixels(), marked), 0) << "the marks did not come back as they were";

    // A shape sent to a NaN place may paint anywhere: no box is hinted, the board is drawn whole.
    sc->MoveShape(0, {std::numeric_limits<float>::quiet_NaN(), 0, 0, 0});
    Frame();
    EXPECT_EQ(gl->keptPixelsShaded(), wholeFrame);
}

// A lost context takes every GL object with it. Here every object in the context is deleted
// behind the backend's back, as a GPU reset would leave it; a new backend must then rebuild the
// programs, buffers, textures and the kept picture from the CPU side and draw the same board.
TEST_F(BoardRender, AfterALostContextANewBackendRebuildsEverythingAndDrawsTheSameBoard) {
    json scene = json::parse(
        Scene(json::array({Shape("Circle", {-0.4f, 0, 0, 0}, {0.8f, 0}, "Red"),
                           Shape("Rectangle", {0.4f, 0, 0.2f, 0}, {0.8f, 0.6f}, "Blue")}),
              json::array()));
    scene["objects"][0]["components"][0]["cullingMask"] = {"Board"};
    std::unique_ptr<engine::GlRenderBackend> first = engine::CreateGlBackend();
    engine::Graphics::SetBackend(first.get());
    Load(scene.dump());
    const int64_t wholeFrame = static_cast<int64_t>(Width) * Height;
    auto pixels = [](engine::RenderBackend& gl) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(gl.ReadPixels(&w, &h, rgba));
        return rgba;
    };
    Frame();
    Frame();
    ASSERT_EQ(first->keptPixelsShaded(), wholeFrame) << "no kept picture to lose";
    const std::vector<uint8_t> before = pixels(*first);

    first->AbandonContext();
    for (GLuint name = 1; name < 4096; ++name) {
        if (glIsProgram(name)) glDeleteProgram(name);
        if (glIsBuffer(name)) glDeleteBuffers(1, &name);
        if (glIsTexture(name)) glDeleteTextures(1, &name);
        if (glIsVertexArray(name)) glDeleteVertexArrays(1, &name);
        if (glIsFramebuffer(name)) glDeleteFramebuffers(1, &name);
    }
    engine::Graphics::SetBackend(nullptr);
    first.reset();
    std::unique_ptr<engine::GlRenderBackend> second = engine::CreateGlBackend();
    engine::Graphics::SetBackend(second.get());
    // Within a level: a software rasteriser may round one edge pixel apart between two builds of
    // the same program.
    auto worstDifference = [&](const std::vector<uint8_t>& after) {
        if (after.size() != before.size()) return 256;
        int worst = 0;
        for (size_t i = 0; i < after.size(); ++i)
            worst = std::max(worst, std::abs(int{after[i]} - int{before[i]}));
        return worst;
    };
    Frame();
    EXPECT_LE(worstDifference(pixels(*second)), 1) << "the rebuilt board differs";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    Frame();
    EXPECT_EQ(second->keptPixelsShaded(), wholeFrame) << "the kept picture was not made again";
    EXPECT_LE(worstDifference(pixels(*second)), 1);
    engine::Statics::ResetAll();  // the scene's resources release their slots to `second`
    engine::Graphics::SetBackend(platform->renderBackend());
}

// The render service hands the backend only the boxes where a frame differs from the kept one:
// a dragged shape, a bird's idle bob and its label. Each such frame must equal the same frame
// drawn whole, and a frame with nothing new is not drawn at all; both where the frame is kept
// in the offscreen surface itself and where it is kept in a picture of its own (as for a
// window, whose swapped buffers keep nothing).
TEST_F(BoardRender, AFrameRedrawnOnlyWhereItChangedEqualsItDrawnWhole) {
    for (const bool screenKeeps : {true, false}) {
        SCOPED_TRACE(screenKeeps ? "kept in the surface" : "kept in a picture of its own");
        platform->renderBackend()->SetScreenKeepsPixels(screenKeeps);
        RedrawnFramesEqualWholeOnes();
    }
}

void BoardRender::RedrawnFramesEqualWholeOnes() {
    Load(Scene(json::array({Shape("Circle", {-2, 0, 0, 0}, {0.7f, 0}, "Red"),
                            Shape("Rectangle", {0.5f, 0, 0.3f, 0}, {0.8f, 0.6f}, "Yellow")}),
               json::array({BirdObject(10, 1.5f, 1, {"Red"})})));
    engine::Graphics::RedrawEverything();
    engine::RenderBackend* gl = platform->renderBackend();
    auto pixels = [&] {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(gl->ReadPixels(&w, &h, rgba));
        return rgba;
    };
    for (int i = 0; i < 3; ++i) Frame();
    Down(-2, 0);
    const int64_t wholeFrame = static_cast<int64_t>(Width) * Height;
    int partialFrames = 0;
    for (int step = 0; step < 12; ++step) {
        if (step < 8) MoveTo(-2 + 0.4f * static_cast<float>(step), 0.1f * static_cast<float>(step));
        if (step == 8) Up(1.2f, 0.8f);
        if (step > 8) Frame();
        const engine::Graphics::FrameStats drew = engine::Graphics::lastFrame();
        if (drew.redrawn && drew.redrawnPixels < wholeFrame) ++partialFrames;
        const std::vector<uint8_t> kept = pixels();
        if (drew.redrawn) {
            // What reached the screen's buffer is the kept frame (rows bottom first here).
            std::vector<uint8_t> screen(kept.size());
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, screen.data());
            const size_t row = static_cast<size_t>(Width) * 4;
            bool same = true;
            for (int y = 0; y < Height && same; ++y)
                same =
                    std::equal(screen.begin() + static_cast<std::ptrdiff_t>(y * row),
                               screen.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                               kept.begin() + static_cast<std::ptrdiff_t>((Height - 1 - y) * row));
            EXPECT_TRUE(same) << "step " << step << ": the screen does not show the kept frame";
        }
        engine::Graphics::RedrawEverything();
        engine::Graphics::RenderFrame();
        const std::vector<uint8_t> whole = pixels();
        ASSERT_EQ(kept.size(), whole.size());
        int worst = 0;
        size_t off = 0;
        for (size_t k = 0; k < whole.size(); ++k)
            if (std::abs(kept[k] - whole[k]) > worst) {
                worst = std::abs(kept[k] - whole[k]);
                off = k / 4;
            }
        EXPECT_LE(worst, 1) << "step " << step << ": pixel (" << off % Width << ", " << off / Width
                            << ") differs from a whole redraw by " << worst;
        // The same frame once more: nothing differs from the kept picture.
        engine::Graphics::RenderFrame();
        EXPECT_FALSE(engine::Graphics::lastFrame().redrawn) << "step " << step;
    }
    EXPECT_GT(partialFrames, 0) << "every frame was drawn whole";
}

// ---- the first level at start ------------------------------------------------------------

// Compares two RGBA images: every channel within `tolerance`, except at most `outliers` pixels
// (anti-aliased edges may land a level apart between GL drivers).
TEST(FirstLevel, LooksAsItsReferenceImageAtStart) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tw_level_golden_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string shot = (dir / "Level01.png").string();
    const std::string reference =
        std::string(TW_SOURCE_DIR) + "/tests/game/board/golden/Level01.png";
    const auto r =
        apptest::RunTintwell({"--headless", "--window", "540x960", "--level", "6", "--frames", "2",
                              "--data-dir", (dir / "data").string(), "--screenshot", shot});
    ASSERT_EQ(r.status, 0) << r.output;
    testsupport::ExpectScreenshotMatches(shot, reference);
    std::filesystem::remove_all(dir);
}

}  // namespace
