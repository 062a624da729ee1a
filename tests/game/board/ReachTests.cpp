// A shape let go anywhere stays within a finger's reach: dropped over any HUD element or past
// any screen edge, on a tall phone and in landscape, it glides back to a spot on screen and clear
// of the HUD, where a touch picks it up again; the view does not move meanwhile. The HUD is
// asked where its elements are; the drops are scripted touches on the first puzzle. Also the
// rule that picks the spot, on a hand-made screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/InputScript.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenLayout.h"
#include "game/board/DraggableVenn.h"
#include "game/board/GameController.h"
#include "game/board/Reach.h"
#include "game/camera/BoardFramer.h"
#include "game/common/Helpers.h"
#include "tests/support/Hud.h"
#include "tests/support/ShippedGame.h"

using engine::Vector2;
using engine::Vector3;
using Tintwell::Core::GameController;
using Tintwell::Core::IDraggable;

namespace {

// Each test sets the window it plays on.
using ShapeReach = testsupport::ShippedGameTest;

void Frame() {
    engine::Engine::RunFrame(1.0f / 60);
}

void Play(const std::string& steps) {
    std::string error;
    ASSERT_TRUE(engine::InputScript::Parse("{\"space\": \"screen\", \"steps\": [" + steps + "]}",
                                           "reach.json", &error))
        << error;
    while (!engine::InputScript::finished()) Frame();
}

std::string At(Vector2 p) {
    return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + "]";
}

struct Drop {
    std::string where;
    Vector2 at;
};

// The centre of every element of the HUD a touch lands on, as laid out now, and a point past
// each screen edge.
std::vector<Drop> DropPoints() {
    std::vector<Drop> out;
    for (const testsupport::HudGraphic& g : testsupport::HudGraphics())
        if (g.graphic->raycastTarget) out.push_back({g.name, g.onScreen.center()});
    const float w = static_cast<float>(engine::Screen::width);
    const float h = static_cast<float>(engine::Screen::height);
    out.push_back({"past the left edge", {-30, h / 2}});
    out.push_back({"past the right edge", {w + 30, h / 2}});
    out.push_back({"past the bottom edge", {w / 2, -30}});
    out.push_back({"past the top edge", {w / 2, h + 30}});
    return out;
}

TEST_F(ShapeReach, ADropOverAnyHudElementOrPastAnyEdgeGlidesBackWithinReach) {
    for (const auto& [w, h] : {std::pair{1080, 2340}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        testsupport::OpenShippedGame(w, h);
        ASSERT_TRUE(engine::SceneManager::LoadScene(
            testsupport::PlayableBuildIndices().at(testsupport::FirstPuzzle)));
        for (int f = 0; f < 45; ++f) Frame();  // past the level-start zoom
        auto* gc = engine::FindFirst<GameController>();
        const engine::Camera* cam = engine::Camera::main();
        ASSERT_TRUE(gc && cam && !gc->Draggables().empty());
        // The smallest shape wins every press that touches it, wherever the others lie.
        IDraggable* shape = gc->Draggables().front();
        for (IDraggable* d : gc->Draggables())
            if (d->Area() < shape->Area()) shape = d;
        const auto centre = [&] {
            const Vector3 s = cam->WorldToScreenPoint(shape->TransForm()->position());
            return Vector2{s.x, s.y};
        };
        const Vector3 view =
            engine::FindFirst<Tintwell::Managers::BoardFramer>()->transform()->position();
        const std::vector<Drop> drops = DropPoints();
        ASSERT_GT(drops.size(), 10u);
        for (const Drop& drop : drops) {
            SCOPED_TRACE("dropped on " + drop.where);
            Play("{\"frame\": 0, \"drag\": {\"from\": " + At(centre()) +
                 ", \"to\": " + At(drop.at) + ", \"frames\": 12}}");
            for (int f = 0; f < 30; ++f) Frame();  // the glide back
            const Vector2 rest = centre();
            EXPECT_TRUE(Tintwell::Core::ReachableAt(
                rest, GameController::ViewOnScreen(), 1.0f,
                [](Vector2 p) { return Tintwell::Helpers::IsPointerOverUIObject(p); }))
                << "the shape rests at " << rest.x << ", " << rest.y;
            Play("{\"frame\": 0, \"down\": {\"at\": " + At(rest) +
                 "}}, {\"frame\": 2, \"up\": {}}");
            EXPECT_EQ(gc->CurrentDraggable(), shape);
            for (int f = 0; f < 30; ++f) Frame();
            EXPECT_EQ(engine::FindFirst<Tintwell::Managers::BoardFramer>()->transform()->position(),
                      view)
                << "the view moved";
        }
    }
}

// The spot a glide heads for: where the shape lies when that is free, else the nearest free spot
// on the way to the view's centre, never under a blocked band.
TEST(ShapeReachRule, TheSpotIsTheDropItselfOrTheFirstFreeOneOnTheWayHome) {
    const engine::Rect view{0, 0, 1000, 2000};
    // A bar along the top 300 px.
    const auto bar = [](Vector2 p) { return p.y >= 1700; };
    struct Case {
        const char* what;
        Vector2 at;
        bool moves;
    } cases[] = {
        {"free board", {500, 1000}, false},
        {"less than a finger from the bar", {500, 1670}, true},
        {"under the bar", {200, 1900}, true},
        {"past the left edge", {-50, 800}, true},
        {"past the bottom corner", {1100, -100}, true},
        {"not a number", {std::nanf(""), 5}, true},
    };
    const float finger = Tintwell::Core::FingerOn(view);
    EXPECT_FLOAT_EQ(finger, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto spot = Tintwell::Core::ReachableSpot(c.at, view, finger, bar);
        ASSERT_EQ(spot.has_value(), c.moves);
        if (!spot) continue;
        EXPECT_TRUE(Tintwell::Core::ReachableAt(*spot, view, finger, bar));
        // Close to where it was let go: within two fingers of the free region's border.
        if (std::isfinite(c.at.x) && c.at.y > 1600) {
            EXPECT_GT(spot->y, 1600 - 2 * finger);
        }
    }
    // Everything covered: the centre.
    const auto all =
        Tintwell::Core::ReachableSpot({10, 10}, view, finger, [](Vector2) { return true; });
    ASSERT_TRUE(all);
    EXPECT_EQ(*all, view.center());
}

}  // namespace
