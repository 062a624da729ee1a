// Every shipped level on every phone shape: at the level-start view the board's shapes and the
// birds (ring and soft-match number) lie inside the safe area, clear of every HUD element, and
// every HUD element lies fully on screen. Computed from the loaded scene, the laid-out canvas and
// the framed camera, not by eye. Also the framing rule itself on hand-made cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenLayout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/board/GameController.h"
#include "game/board/Geometry.h"
#include "game/camera/BoardFramer.h"
#include "game/camera/CameraController.h"
#include "game/targets/Bird.h"
#include "tests/support/ContentRoot.h"
#include "tests/support/Contrast.h"
#include "tests/support/Hud.h"
#include "tests/support/ShippedGame.h"

using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using Tintwell::Managers::BoardFramer;
using Tintwell::Managers::FrameBoard;

namespace {

struct Box {
    float x0, y0, x1, y1;
    bool Inside(const Box& o, float eps = 0.5f) const {
        return x0 >= o.x0 - eps && y0 >= o.y0 - eps && x1 <= o.x1 + eps && y1 <= o.y1 + eps;
    }
    bool Overlaps(const Box& o, float eps = 0.5f) const {
        return x0 < o.x1 - eps && o.x0 < x1 - eps && y0 < o.y1 - eps && o.y0 < y1 - eps;
    }
};

std::string Show(const Box& b) {
    char s[96];
    std::snprintf(s, sizeof s, "[%.0f,%.0f .. %.0f,%.0f]", b.x0, b.y0, b.x1, b.y1);
    return s;
}

Box Around(const std::vector<Vector3>& screenPoints) {
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Vector3& p : screenPoints) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

// A world-space rectangle (a bird's ring canvas) seen through the camera.
Box OnScreen(const engine::Camera& cam, const engine::RectTransform& rt) {
    Vector3 c[4];
    rt.GetWorldCorners(c);
    std::vector<Vector3> pts;
    for (const Vector3& p : c) pts.push_back(cam.WorldToScreenPoint(p));
    return Around(pts);
}

// The drawn bounds of a shape record, in world (x, z), through the camera.
Box OnScreen(const engine::Camera& cam, const Tintwell::Core::VennShapeData& s) {
    const engine::Vector4 p = s.Position();
    const Vector2 size = s.Size();
    float hx = size.x, z0 = -size.x, z1 = size.x;
    if (s.shapeType == Tintwell::Core::ShapeType::Rectangle) {
        z0 = -size.y;
        z1 = size.y;
    } else if (s.shapeType == Tintwell::Core::ShapeType::Triangle) {
        // The corners the board shader draws (apex up, base below the centre).
        const auto t = Tintwell::Core::Geometry::CalculateTriangleCorners({0, 0}, size);
        hx = t[2].x;
        z0 = t[1].y;
        z1 = t[0].y;
    }
    return Around({cam.WorldToScreenPoint({p.x - hx, 0, p.z + z0}),
                   cam.WorldToScreenPoint({p.x + hx, 0, p.z + z1})});
}

// An overlay element's rectangle: world positions are screen pixels there.
Box OnScreen(const engine::RectTransform& rt) {
    Vector3 c[4];
    rt.GetWorldCorners(c);
    return Around({c[0], c[2]});
}

// The first puzzle, and the first puzzle with (or without) the start hint's row in its top band:
// picked by what they hold, since the level maker renames levels when the puzzles move.
int FirstPuzzle() {
    return testsupport::PlayableBuildIndices().at(testsupport::FirstPuzzle);
}
int FirstPuzzleWithHint(bool hint) {
    const std::vector<int> playable = testsupport::PlayableBuildIndices();
    for (size_t p = testsupport::FirstPuzzle; p < playable.size(); ++p) {
        std::ifstream in(testsupport::ShippedContent() /
                         engine::SceneManager::GetScenePathByBuildIndex(playable[p]));
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        if ((text.find("\"name\": \"Hint\"") != std::string::npos) == hint) return playable[p];
    }
    ADD_FAILURE() << "no puzzle " << (hint ? "with" : "without") << " the start hint";
    return 0;
}

struct Window {
    int w, h;
    engine::ScreenInsets insets;
};

// Each test sets the window it plays on.
using Framing = testsupport::ShippedGameTest;

// The HUD elements a player sees or touches: every active graphic under the safe area.
std::vector<std::pair<std::string, Box>> HudElements() {
    std::vector<std::pair<std::string, Box>> out;
    for (const testsupport::HudGraphic& g : testsupport::HudGraphics())
        out.emplace_back(g.name, Box{g.onScreen.xMin(), g.onScreen.yMin(), g.onScreen.xMax(),
                                     g.onScreen.yMax()});
    return out;
}

// Everything on the board at its start (shapes, bird rings and numbers) inside the safe area and
// clear of the HUD; every HUD element inside the safe area.
void ExpectFramed(const Window& win) {
    const engine::Camera* cam = engine::Camera::main();
    auto* gc = engine::FindFirst<Tintwell::Core::GameController>();
    ASSERT_NE(cam, nullptr);
    ASSERT_NE(gc, nullptr);

    float sx, sy, sw, sh;
    engine::Screen::GetSafeArea(&sx, &sy, &sw, &sh);
    const Box safe{sx, sy, sx + sw, sy + sh};
    const Box screen{0, 0, static_cast<float>(win.w), static_cast<float>(win.h)};
    const auto hud = HudElements();
    ASSERT_GT(hud.size(), 10u);
    for (const auto& [what, box] : hud)
        EXPECT_TRUE(box.Inside(safe)) << what << " " << Show(box) << " leaves the safe area";

    std::vector<std::pair<std::string, Box>> board;
    for (size_t i = 0; i < gc->Shapes().size(); ++i)
        board.emplace_back("shape " + std::to_string(i), OnScreen(*cam, gc->Shapes()[i]));
    for (Tintwell::Core::Bird* b : gc->BirdsInSceneAs<Tintwell::Core::Bird>()) {
        // The ring canvas and the number label above it.
        for (const engine::Transform* t : b->transform()->children()) {
            const auto* canvas = dynamic_cast<const engine::RectTransform*>(t);
            if (!canvas) continue;
            board.emplace_back(b->gameObject()->name() + " ring", OnScreen(*cam, *canvas));
            if (b->softMatchCountText)
                board.emplace_back(b->gameObject()->name() + " number",
                                   OnScreen(*cam, *b->softMatchCountText->rectTransform()));
        }
    }
    ASSERT_GT(board.size(), gc->Shapes().size());
    for (const auto& [what, box] : board) {
        EXPECT_TRUE(box.Inside(safe) && box.Inside(screen))
            << what << " " << Show(box) << " is cut off";
        for (const auto& [element, hbox] : hud)
            EXPECT_FALSE(box.Overlaps(hbox))
                << what << " " << Show(box) << " starts under " << element << " " << Show(hbox);
    }
}

TEST_F(Framing, EveryLevelStartsWithTheBoardInViewAndClearOfTheHudOnEveryScreen) {
    const Window windows[] = {
        {1080, 1920, {}},                 // 9:16
        {1080, 2340, {}},                 // 19.5:9
        {1080, 2400, {}},                 // 20:9
        {1080, 2520, {}},                 // 21:9
        {1536, 2048, {}},                 // 3:4 tablet
        {1920, 1080, {}},                 // 16:9 landscape
        {1080, 2340, {0, 132, 0, 102}},   // a notch and a home bar
        {2340, 1080, {132, 0, 132, 63}},  // the same phone turned
    };
    std::vector<int> levels;
    for (int i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i) {
        const std::string path = engine::SceneManager::GetScenePathByBuildIndex(i);
        if (path.find("Level") != std::string::npos || path.find("level") != std::string::npos)
            levels.push_back(i);
    }
    ASSERT_GE(levels.size(), 7u);
    for (const Window& win : windows) {
        for (int level : levels) {
            const std::string name = engine::SceneManager::GetScenePathByBuildIndex(level);
            SCOPED_TRACE(name + " at " + std::to_string(win.w) + "x" + std::to_string(win.h) +
                         (win.insets == engine::ScreenInsets{} ? "" : " with insets"));
            engine::Screen::SetSize(win.w, win.h);
            engine::Screen::SetSafeInsets(win.insets);
            ASSERT_TRUE(engine::SceneManager::LoadScene(level));
            for (int f = 0; f < 3; ++f) engine::Engine::RunFrame(1.0f / 60);
            ExpectFramed(win);
        }
    }
}

// Turning the phone mid-level: the HUD moves to its landscape columns and the board is framed
// again in the new free area, all before the next frame's game code.
TEST_F(Framing, TurningThePhoneMidLevelFramesTheBoardAgain) {
    engine::Screen::SetSize(1080, 2340);
    ASSERT_TRUE(engine::SceneManager::LoadScene(FirstPuzzle()));
    for (int f = 0; f < 3; ++f) engine::Engine::RunFrame(1.0f / 60);
    const float portrait = engine::Camera::main()->orthographicSize;
    engine::Screen::SetSize(2340, 1080);
    engine::Engine::RunFrame(1.0f / 60);
    EXPECT_NE(engine::Camera::main()->orthographicSize, portrait);
    ExpectFramed({2340, 1080, {}});
    engine::Screen::SetSize(1080, 2340);
    engine::Engine::RunFrame(1.0f / 60);
    EXPECT_FLOAT_EQ(engine::Camera::main()->orthographicSize, portrait);
    ExpectFramed({1080, 2340, {}});
}

// The pinch limits come from the frame and the pan limits from the frame and the zoom of the
// moment: the level starts at the framed size between them; zoomed in as far as allowed, a pan to
// the horizontal limit brings the board's edge exactly to the free area's edge, no further; and
// a zoom out pulls a view left far off back until the board lies inside the free area.
TEST_F(Framing, PinchAndPanLimitsFollowTheFrameAndTheZoom) {
    engine::Screen::SetSize(1080, 2340);
    ASSERT_TRUE(engine::SceneManager::LoadScene(FirstPuzzle()));
    for (int f = 0; f < 3; ++f) engine::Engine::RunFrame(1.0f / 60);
    auto* framer = engine::FindFirst<BoardFramer>();
    auto* controller = engine::FindFirst<Tintwell::Managers::CameraController>();
    ASSERT_TRUE(framer && controller && controller->vCam);
    const auto framed = framer->Current();
    EXPECT_FLOAT_EQ(controller->initialZoom, framed.orthographicSize);
    EXPECT_LT(controller->zoomMin, framed.orthographicSize);
    EXPECT_GT(controller->zoomMax, framed.orthographicSize);
    const Vector3 rest = framer->transform()->position();
    EXPECT_LE(std::abs(rest.x), controller->horizontalClamp);
    EXPECT_TRUE(rest.z <= controller->verticalClampTop &&
                rest.z >= controller->verticalClampBottom);

    const Rect frame = framer->FrameOnScreen();
    const float boardRight = framer->boardCenter.x + framer->boardSize.x / 2;
    engine::Tweens::Kill(controller->vCam);  // the level-start zoom would undo the pinches
    controller->vCam->lens.orthographicSize = controller->zoomMin;
    engine::Engine::RunFrame(1.0f / 60);
    {
        const float k = engine::Screen::height / (2 * controller->zoomMin);  // pixels per unit
        // With the view at the limit, the board's right edge lands on the frame's right edge.
        const float edgeOnScreen =
            engine::Screen::width / 2.0f + (boardRight - controller->horizontalClamp) * k;
        EXPECT_NEAR(edgeOnScreen, frame.xMax(), 1.0f);
    }

    // Panned to that limit, then pinched out as far as allowed: the view comes back so that the
    // whole board shows inside the free area.
    framer->transform()->SetPosition({controller->horizontalClamp, rest.y, rest.z});
    controller->vCam->lens.orthographicSize = controller->zoomMax;
    engine::Engine::RunFrame(1.0f / 60);
    const float k = engine::Screen::height / (2 * controller->zoomMax);
    const float x = framer->transform()->position().x;
    const float left =
        engine::Screen::width / 2.0f + (framer->boardCenter.x - framer->boardSize.x / 2 - x) * k;
    const float right = engine::Screen::width / 2.0f + (boardRight - x) * k;
    EXPECT_GE(left, frame.xMin() - 1.0f);
    EXPECT_LE(right, frame.xMax() + 1.0f);
}

// The board takes a fair share of every window, also one resized to an aspect no phone has:
// drawn, it covers at least 30% of the screen (a HUD sized only by its scaler left a wide, short
// window 13%, a square one 20%), on the first puzzle opened at each size and after resizing a
// running level.
TEST_F(Framing, TheBoardTakesAFairShareOfEveryWindowShape) {
    const auto share = [] {
        const auto* framer = engine::FindFirst<BoardFramer>();
        const engine::Camera* cam = engine::Camera::main();
        const Rect b = framer->board();
        const Vector3 lo = cam->WorldToScreenPoint({b.xMin(), 0, b.yMin()});
        const Vector3 hi = cam->WorldToScreenPoint({b.xMax(), 0, b.yMax()});
        return std::abs((hi.x - lo.x) * (hi.y - lo.y)) /
               static_cast<float>(engine::Screen::width * engine::Screen::height);
    };
    const std::pair<int, int> windows[] = {{1080, 800},  {1280, 720},  {1920, 1080}, {2340, 1080},
                                           {1080, 2340}, {1536, 2048}, {800, 1080},  {1000, 1000}};
    for (const auto& [w, h] : windows) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Screen::SetSize(w, h);
        ASSERT_TRUE(engine::SceneManager::LoadScene(FirstPuzzle()));
        for (int f = 0; f < 3; ++f) engine::Engine::RunFrame(1.0f / 60);
        EXPECT_GE(share(), 0.3f);
        ExpectFramed({w, h, {}});
        // The same window reached by resizing a level started on a tall phone.
        engine::Screen::SetSize(1080, 2340);
        ASSERT_TRUE(engine::SceneManager::LoadScene(FirstPuzzle()));
        for (int f = 0; f < 3; ++f) engine::Engine::RunFrame(1.0f / 60);
        engine::Screen::SetSize(w, h);
        engine::Engine::RunFrame(1.0f / 60);
        EXPECT_GE(share(), 0.3f) << "after a resize";
        ExpectFramed({w, h, {}});
    }
}

using testsupport::Contrast;

// What a player reads and touches on a tall phone: every label of the HUD stands out from the
// opaque shape drawn behind it by at least 4.5:1, and every button, switch and slider is at
// least 48 CSS pixels (144 drawable pixels at the 3x density of a 360-point-wide phone) each way.
TEST_F(Framing, HudLabelsContrastWithWhatIsBehindThemAndTargetsFitAThumb) {
    engine::Screen::SetSize(1080, 2340);
    // A level whose hint shows and one without.
    const std::vector<int> levels = {FirstPuzzleWithHint(true), FirstPuzzleWithHint(false)};
    for (int level : levels) {
        SCOPED_TRACE(engine::SceneManager::GetScenePathByBuildIndex(level));
        ASSERT_TRUE(engine::SceneManager::LoadScene(level));
        for (int f = 0; f < 3; ++f) engine::Engine::RunFrame(1.0f / 60);
        // Walk the HUD in drawing order (as the canvas collects it), panels included whether
        // shown or not: each label is checked against the last opaque image under its centre.
        struct Drawn {
            Box box;
            engine::Color color;
        };
        std::vector<Drawn> opaque;
        int labels = 0, targets = 0;
        std::vector<const engine::Transform*> stack;
        for (engine::Canvas* c : engine::FindAll<engine::Canvas>(true))
            if (c->renderMode == engine::RenderMode::ScreenSpaceOverlay)
                stack.push_back(c->transform());
        while (!stack.empty()) {
            const engine::Transform* t = stack.back();
            stack.pop_back();
            const auto* rt = dynamic_cast<const engine::RectTransform*>(t);
            const std::string& name = t->gameObject()->name();
            if (rt) {
                const Box box = OnScreen(*rt);
                for (const auto& comp : t->gameObject()->components()) {
                    if (const auto* img = dynamic_cast<const engine::Image*>(comp.get())) {
                        if (img->color.a >= 0.95f) opaque.push_back({box, img->color});
                    } else if (const auto* text = dynamic_cast<const engine::Text*>(comp.get())) {
                        if (text->text().empty()) continue;
                        const float cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
                        const Drawn* behind = nullptr;
                        for (const Drawn& d : opaque)
                            if (cx >= d.box.x0 && cx <= d.box.x1 && cy >= d.box.y0 &&
                                cy <= d.box.y1)
                                behind = &d;
                        ASSERT_NE(behind, nullptr)
                            << name << " \"" << text->text() << "\" has no opaque backing";
                        EXPECT_GE(Contrast(text->color, behind->color), 4.5f)
                            << name << " \"" << text->text() << "\"";
                        ++labels;
                    }
                    // The progress bars are sliders a finger cannot move: no targets.
                    const auto* sel = dynamic_cast<const engine::Selectable*>(comp.get());
                    if (sel && sel->interactable()) {
                        EXPECT_GE(box.x1 - box.x0, 144 - 0.5f) << name;
                        EXPECT_GE(box.y1 - box.y0, 144 - 0.5f) << name;
                        ++targets;
                    }
                }
            }
            const auto& children = t->children();
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        }
        EXPECT_GT(labels, 10);
        EXPECT_GT(targets, 6);
    }
}

// The rule on its own: the tighter axis decides, the board's centre lands on the frame's.
TEST(FrameBoard, FitsTheTighterAxisAndCentresTheBoardInTheFrame) {
    struct Case {
        const char* what;
        Rect board, frame;
        Vector2 screen;
        float ortho;
        Vector2 view;
    };
    const Case cases[] = {
        // Frame is the whole screen, board as tall as wide as the screen's aspect: exact fit.
        {"whole screen", {-3, -4, 6, 8}, {0, 0, 600, 800}, {600, 800}, 4, {0, 0}},
        // A tall screen: the width decides and the view shows more above and below.
        {"tall", {-3, -4, 6, 8}, {0, 0, 600, 1300}, {600, 1300}, 6.5f, {0, 0}},
        // A wide frame: the height decides.
        {"wide", {-3, -4, 6, 8}, {0, 0, 1600, 800}, {1600, 800}, 4, {0, 0}},
        // A frame 100 px above the screen's centre at 100 px per unit: the view sits one unit
        // below the board's centre, so the board rises into the frame.
        {"raised frame", {-3, -4, 6, 8}, {0, 200, 600, 800}, {600, 1000}, 5, {0, -1}},
        // A board off the origin keeps its offset.
        {"moved board", {1, 1, 6, 8}, {0, 0, 600, 800}, {600, 800}, 4, {4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto f = FrameBoard(c.board, c.frame, c.screen);
        EXPECT_NEAR(f.orthographicSize, c.ortho, 1e-4f);
        EXPECT_NEAR(f.viewCenter.x, c.view.x, 1e-4f);
        EXPECT_NEAR(f.viewCenter.y, c.view.y, 1e-4f);
    }
    // Broken input never gives a non-finite view.
    const float nan = std::nanf("");
    for (const auto& f : {FrameBoard({0, 0, 0, 0}, {0, 0, 600, 800}, {600, 800}),
                          FrameBoard({0, 0, 6, 8}, {nan, 0, 0, 800}, {600, 800}),
                          FrameBoard({0, 0, 6, 8}, {0, 0, 600, 800}, {0, nan})}) {
        EXPECT_TRUE(std::isfinite(f.orthographicSize) && f.orthographicSize > 0);
        EXPECT_TRUE(std::isfinite(f.viewCenter.x) && std::isfinite(f.viewCenter.y));
    }
}

}  // namespace
