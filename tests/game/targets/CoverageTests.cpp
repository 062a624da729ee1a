// The dots a held shape lights on a bird, on the first puzzle as shipped: drawn at the bird's
// control points, lit exactly where the match's point test finds the held shape (read from the
// board's slots), shown only on the birds the shape reaches, and gone once it is let go.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/InputScript.h"
#include "game/board/GameController.h"
#include "game/board/Geometry.h"
#include "game/board/ShaderController.h"
#include "game/targets/Bird.h"
#include "game/targets/CoverageRing.h"
#include "tests/support/ShippedGame.h"

using namespace Tintwell::Core;

namespace {

// Each test sets the window it plays on.
using CoverageDots = testsupport::ShippedGameTest;

void Frame() {
    engine::Engine::RunFrame(1.0f / 60);
}

std::string At(float x, float z) {
    return "[" + std::to_string(x) + ", " + std::to_string(z) + "]";
}

TEST_F(CoverageDots, LightsExactlyThePointsTheHeldShapeCoversWhereTheMatchTestsThem) {
    testsupport::OpenShippedGame(1080, 2340);
    ASSERT_TRUE(engine::SceneManager::LoadScene(
        testsupport::PlayableBuildIndices().at(testsupport::FirstPuzzle)));
    for (int f = 0; f < 45; ++f) Frame();
    auto* gc = engine::FindFirst<GameController>();
    ASSERT_NE(gc, nullptr);
    // A circle, held so that its edge runs through a bird's ring: some points in, some out.
    size_t circle = gc->Shapes().size();
    for (size_t i = 0; i < gc->Shapes().size() && circle == gc->Shapes().size(); ++i)
        if (gc->Shapes()[i].shapeType == ShapeType::Circle) circle = i;
    ASSERT_LT(circle, gc->Shapes().size()) << "the first puzzle has no circle";
    const std::vector<Bird*> birds = gc->BirdsInSceneAs<Bird>();
    ASSERT_GE(birds.size(), 2u);
    Bird* bird = birds.front();
    const float r = gc->Shapes()[circle].Size().x;
    const engine::Vector3 from = gc->Draggables()[circle]->TransForm()->position();
    const engine::Vector3 b = bird->transform()->position();
    // Off to the side away from the board's centre, where the other birds sit.
    const float tx = b.x + (b.x > 0 ? r : -r) * 0.9f, tz = b.z + 0.1f;
    std::string error;
    ASSERT_TRUE(engine::InputScript::Parse(
        "{\"space\": \"board\", \"steps\": [{\"frame\": 0, \"down\": {\"at\": " +
            At(from.x, from.z) + "}}, {\"frame\": 3, \"move\": {\"at\": " + At(tx, tz) +
            "}}, {\"frame\": 8, \"up\": {}}]}",
        "hold.json", &error))
        << error;
    while (engine::InputScript::frame() < 6) Frame();
    ASSERT_EQ(gc->CurrentDraggable(), gc->Draggables()[circle]);

    const CoverageRing* ring = bird->Coverage();
    ASSERT_NE(ring, nullptr);
    ASSERT_TRUE(ring->Shown());
    ShaderController* board = gc->GetComponent<ShaderController>();
    const engine::Vector4 p = board->GetPositions()[circle];
    const float radius = board->GetSizes()[circle].x;
    int lit = 0;
    for (int k = 0; k < CoverageRing::DotCount; ++k) {
        SCOPED_TRACE("point " + std::to_string(k));
        const engine::Vector2 q = bird->ControlPoints()[static_cast<size_t>(k)];
        EXPECT_EQ(ring->Lit(k), Geometry::CheckPointInsideCircle(q, {p.x, p.z}, radius));
        lit += ring->Lit(k) ? 1 : 0;
        engine::Vector3 c[4];
        ring->Dot(k)->GetWorldCorners(c);
        EXPECT_NEAR((c[0].x + c[2].x) / 2, q.x, 1e-3f);
        EXPECT_NEAR((c[0].z + c[2].z) / 2, q.y, 1e-3f);
    }
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, CoverageRing::DotCount) << "the hold meant to be a near miss covers the bird";
    // Every other bird shows its dots exactly when the held shape reaches one of its points.
    int unreached = 0;
    for (Bird* other : birds) {
        if (other == bird) continue;
        bool reached = false;
        for (const engine::Vector2& q : other->ControlPoints())
            reached = reached || Geometry::CheckPointInsideCircle(q, {p.x, p.z}, radius);
        unreached += reached ? 0 : 1;
        EXPECT_EQ(other->Coverage()->Shown(), reached) << other->gameObject()->name();
    }
    EXPECT_GT(unreached, 0) << "the hold should leave some bird out of reach";

    while (!engine::InputScript::finished()) Frame();
    Frame();
    for (Bird* any : birds)
        if (any->Coverage()) {
            EXPECT_FALSE(any->Coverage()->Shown()) << any->gameObject()->name();
        }
}

}  // namespace
