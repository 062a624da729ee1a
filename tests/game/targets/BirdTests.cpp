// Birds on real scene files: the match test at the 12 control points against the board's slots,
// rainbows, and the recipe's mixed colour on the bird's body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "game/board/ShaderController.h"
#include "game/targets/Bird.h"
#include "game/targets/CustomColorPicker.h"
#include "pigment/Pigment.h"
#include "tests/game/GameFixture.h"

using namespace Tintwell::Core;
using engine::Color;
using nlohmann::json;

namespace {

class Birds : public gametest::BoardTest {};

// A rainbow of radius `r` (collider 0.5 times scale 2r) at board point (x, z).
json Rainbow(int id, float x, float z, float r) {
    return {{"id", id},
            {"name", "Rainbow" + std::to_string(id)},
            {"layer", "Draggable"},
            {"transform", {{"position", {x, 0.1, z}}, {"scale", {2 * r, 2 * r, 2 * r}}}},
            {"components",
             {{{"type", "SphereCollider"}, {"radius", 0.5}}, {{"type", "DraggableRainbow"}}}}};
}

TEST_F(Birds, RecipeColoursMustCoverEveryPointAndForeignColoursNone) {
    // The bird sits at the origin with a ring of radius 0.5 (point 0 at (0.5, 0)).
    const json coverR = Shape("Circle", {0, 0, 0, 0}, {1, 0}, "Red");
    const json coverB = Shape("Rectangle", {0, 0, 0.2f, 0}, {1, 1}, "Blue");
    const json coverY = Shape("Triangle", {0, 0, 0, 0}, {3, 0}, "Yellow");
    struct Case {
        const char* what;
        std::vector<std::string> recipe;
        json shapes;
        json rainbows;
        bool matched;
    };
    const std::vector<Case> cases = {
        {"both recipe colours cover", {"Red", "Blue"}, {coverR, coverB}, {}, true},
        {"a triangle covers", {"Yellow"}, {coverY}, {}, true},
        {"a foreign colour touches one point",
         {"Red", "Blue"},
         {coverR, coverB, Shape("Circle", {0.9f, 0, 0, 0}, {0.45f, 0}, "White")},
         {},
         false},
        {"a foreign triangle touches within its tolerance",
         {"Red"},
         // Base at z = -0.5774 + 1.03; point 3 at (0, 0.5) is 0.047 below it: 2 * 0.047 < 0.1.
         {coverR, Shape("Triangle", {0, 0, 1.03f, 0}, {2, 0}, "White")},
         {},
         false},
        {"a foreign circle whose rim passes through a point",
         {"Red"},
         {coverR, Shape("Circle", {1, 0, 0, 0}, {0.5f, 0}, "White")},
         {},
         true},
        {"a second red covering only some points",
         {"Red", "Blue"},
         {coverR, coverB, Shape("Circle", {0.4f, 0, 0, 0}, {0.3f, 0}, "Red")},
         {},
         true},
        {"blue covers eleven points",
         {"Red", "Blue"},
         {coverR, Shape("Circle", {-0.5f, 0, 0, 0}, {1, 0}, "Blue")},
         {},
         false},
        {"a rectangle edge through point 0",
         {"Red"},
         {Shape("Rectangle", {0, 0, 0, 0}, {0.5f, 2}, "Red")},
         {},
         false},
        {"recipe {Red, Red}", {"Red", "Red"}, {coverR}, {}, false},
        // Each colour counts once, however many shapes of it cover the bird.
        {"two covering reds against {Red, Red}",
         {"Red", "Red"},
         {coverR, Shape("Circle", {0.1f, 0, 0, 0}, {1, 0}, "Red")},
         {},
         false},
        {"two covering reds against {Red, Blue}",
         {"Red", "Blue"},
         {coverR, Shape("Circle", {0.1f, 0, 0, 0}, {1, 0}, "Red")},
         {},
         false},
        {"empty recipe", {}, {coverR}, {}, false},
        {"empty recipe with nothing on the bird",
         {},
         {Shape("Circle", {3, 0, 0, 0}, {1, 0}, "Red")},
         {},
         false},
        {"a twin of red's value is not red",
         {"Red"},
         {{{"Position", {0, 0, 0, 0}},
           {"Size", {1, 0}},
           {"ColorData", "scenes/RedTwin.json"},
           {"shapeType", "Circle"}}},
         {},
         false},
        {"a rainbow covers a foreign colour", {"Red"}, {coverB}, {Rainbow(30, 0, 0, 0.6f)}, true},
        {"a rainbow satisfies {Red, Red}", {"Red", "Red"}, {}, {Rainbow(30, 0.1f, 0, 0.7f)}, true},
        {"a rainbow satisfies an empty recipe", {}, {}, {Rainbow(30, 0, 0, 0.6f)}, true},
        {"a rainbow missing one point leaves it to the shapes",
         {"Red"},
         {coverB},
         {Rainbow(30, 0.1f, 0, 0.55f)},
         false},
    };
    Write("scenes/RedTwin.json", R"({"type": "ColorData", "color": "#D21840"})");
    for (const Case& c : cases) {
        json extra = c.rainbows.is_null() ? json::array() : c.rainbows;
        extra.push_back(BirdObject(10, 0, 0, c.recipe));
        Load(Scene(c.shapes.is_null() ? json::array() : c.shapes, extra));
        Frame();
        Bird* bird = engine::FindFirst<Bird>();
        ASSERT_NE(bird, nullptr) << c.what;
        EXPECT_EQ(bird->GetColorMatchResult(), c.matched) << c.what;
        const bool rainbowed = bird->GetRainbowMatchResult();
        EXPECT_EQ(bird->currentMatchRainbows.size(), rainbowed ? 1u : 0u) << c.what;
        EXPECT_EQ(bird->IngredientCount(), static_cast<int>(c.recipe.size())) << c.what;
        // The evaluation the board runs records the result.
        EXPECT_EQ(bird->CheckSoftMatch(), c.matched) << c.what;
        EXPECT_EQ(bird->CurrentlyMatched(), c.matched) << c.what;
    }
}

TEST_F(Birds, EveryRainbowCoveringTheBirdIsListedAndAGoneOneIsForgotten) {
    Load(Scene(json::array(),
               json::array({Rainbow(30, 0, 0, 0.6f), Rainbow(31, 3, 3, 1),
                            Rainbow(32, 0.05f, 0, 0.7f), BirdObject(10, 0, 0, {"Red"})})));
    Frame();
    Bird* bird = engine::FindFirst<Bird>();
    ASSERT_TRUE(bird->GetRainbowMatchResult());
    ASSERT_EQ(bird->currentMatchRainbows.size(), 2u);
    EXPECT_EQ(bird->currentMatchRainbows[0]->gameObject()->name(), "Rainbow30");
    EXPECT_EQ(bird->currentMatchRainbows[1]->gameObject()->name(), "Rainbow32");
    for (DraggableRainbow* r : std::vector<DraggableRainbow*>(bird->currentMatchRainbows))
        r->gameObject()->SetActive(false);
    EXPECT_FALSE(bird->GetRainbowMatchResult());
    EXPECT_TRUE(bird->currentMatchRainbows.empty());
}

TEST_F(Birds, ABirdAskedBeforeItsFirstFrameStillTestsItsRing) {
    // Without its ring a bird would count every shape of its colours as covering it and no
    // foreign shape as touching it; it takes its ring from where it stands instead.
    Load(Scene(json::array({Shape("Circle", {3, 0, 3, 0}, {0.5f, 0}, "Red")}),
               json::array({BirdObject(10, 0, 0, {"Red"})})));
    Bird* bird = engine::FindFirst<Bird>();
    EXPECT_FALSE(bird->GetColorMatchResult());
    ASSERT_EQ(bird->ControlPoints().size(), 12u);
    EXPECT_NEAR(bird->ControlPoints()[0].x, 0.5f, 1e-6f);
}

// ---- the recipe's colour -----------------------------------------------------------------

Color Mixed(std::vector<ColorData*> recipe, Color additive = {}) {
    return CustomColorPicker::MixRecipe(recipe, additive);
}

void ExpectColour(Color a, Color b, float tol, const std::string& what) {
    EXPECT_NEAR(a.r, b.r, tol) << what;
    EXPECT_NEAR(a.g, b.g, tol) << what;
    EXPECT_NEAR(a.b, b.b, tol) << what;
    EXPECT_NEAR(a.a, b.a, tol) << what;
}

TEST(RecipeColour, OneColourAsItIsTwoOrMoreMixedLikePaint) {
    ColorData red, blue, yellow, bright;
    red.color = {0.82f, 0.09f, 0.25f, 1};
    blue.color = {0.09f, 0.28f, 0.71f, 1};
    yellow.color = {0.99f, 0.82f, 0.11f, 0.5f};
    bright.color = {1.4f, -0.2f, 0.5f, 2};
    const Color lift{0.03f, 0.02f, 0.01f, 0.25f};

    // Empty: transparent black, the lift not added.
    ExpectColour(Mixed({}, lift), {0, 0, 0, 0}, 0, "empty");
    // One colour: exactly its RGBA plus the lift, alpha too, nothing clamped.
    ExpectColour(Mixed({&bright}, lift), {1.43f, -0.18f, 0.51f, 2.25f}, 1e-6f, "one");

    // Two: the paint mix, not the RGB average; alpha is 1 plus the lift's.
    const pigment::Rgb by =
        pigment::Mix(std::vector<pigment::Rgb>{{0.09f, 0.28f, 0.71f}, {0.99f, 0.82f, 0.11f}},
                     std::vector<float>{1, 1});
    const Color two = Mixed({&blue, &yellow}, lift);
    ExpectColour(two, {by[0] + 0.03f, by[1] + 0.02f, by[2] + 0.01f, 1.25f}, 1e-5f, "two");
    EXPECT_GT(two.g, two.r + 0.1f);  // blue and yellow make a green
    EXPECT_GT(two.g, two.b);
    // Order does not matter; a repeated asset weighs twice.
    ExpectColour(Mixed({&yellow, &blue}, lift), two, 1e-5f, "reordered");
    const pigment::Rgb rrb =
        pigment::Mix(std::vector<pigment::Rgb>{{0.82f, 0.09f, 0.25f}, {0.09f, 0.28f, 0.71f}},
                     std::vector<float>{2, 1});
    ExpectColour(Mixed({&red, &blue, &red}), {rrb[0], rrb[1], rrb[2], 1}, 1e-5f, "2:1");
    // Out-of-range channels are clamped before mixing.
    ColorData clamped;
    clamped.color = {1, 0, 0.5f, 1};
    ExpectColour(Mixed({&bright, &blue}), Mixed({&clamped, &blue}), 1e-6f, "clamped");
}

TEST_F(Birds, TheBodyIsPaintedWhenEnabledWithTheBrightnessKnownThen) {
    Load(Scene(json::array(), json::array({BirdObject(10, 0, 0, {"Red", "Yellow"})})));
    auto* picker = engine::FindFirst<CustomColorPicker>();
    ASSERT_NE(picker, nullptr);
    // A board whose lift is not zero (the game never writes it; a level's material could).
    ShaderController* board = engine::FindFirst<ShaderController>();
    board->targetRenderer->sharedMaterial()->SetColor(ShaderController::AdditiveBrightnessID(),
                                                      {0.05f, 0.03f, 0.01f, 0.5f});
    engine::Material* body = picker->rend->material();
    const Color beforeFrame = body->GetColor(CustomColorPicker::ColorID());
    ExpectColour(beforeFrame, Mixed(picker->Colors()), 1e-6f, "painted on enable, no lift yet");

    Frame();  // the board's brightness is copied, the body keeps its colour
    const Color lift = board->GetAdditiveBrightness();
    EXPECT_FLOAT_EQ(lift.g, 0.03f);
    ExpectColour(picker->additiveBrightness, lift, 0, "copied");
    ExpectColour(body->GetColor(CustomColorPicker::ColorID()), beforeFrame, 0, "not repainted");

    picker->gameObject()->SetActive(false);
    ExpectColour(picker->GetColor(), {0, 0, 0, 0}, 0, "inactive");
    picker->gameObject()->SetActive(true);
    const Color after = body->GetColor(CustomColorPicker::ColorID());
    ExpectColour(after, Mixed(picker->Colors(), lift), 1e-6f, "repainted with the lift");
    ExpectColour(picker->GetColor(), after, 0, "GetColor");

    // The body material is the bird's own: a second bird's colour is its own.
    Load(Scene(json::array(),
               json::array({BirdObject(10, 0, 0, {"Red"}), BirdObject(11, 2, 0, {"Blue"})})));
    const auto pickers = engine::FindAll<CustomColorPicker>();
    ASSERT_EQ(pickers.size(), 2u);
    EXPECT_NE(pickers[0]->rend->material(), pickers[1]->rend->material());
    EXPECT_NE(pickers[0]->rend->material()->GetColor(CustomColorPicker::ColorID()),
              pickers[1]->rend->material()->GetColor(CustomColorPicker::ColorID()));
}

TEST_F(Birds, HintRequestsReachSubscribersOnly) {
    Load(Scene(json::array(), json::array({BirdObject(10, 0, 0, {"Red"})})));
    auto* picker = engine::FindFirst<CustomColorPicker>();
    picker->ShowHint();  // nobody listens: nothing happens
    int calls = 0;
    picker->OnHintRequest.AddFunctor(&calls, [&calls] { ++calls; });
    picker->ShowHint();
    picker->ShowHint();
    EXPECT_EQ(calls, 2);
}

}  // namespace
