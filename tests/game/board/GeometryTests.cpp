// Containment tests of the board plane: the strict circle and rectangle edges, the triangle's
// area tolerance, the triangle corners the shader also draws, and the control-point ring.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/board/Geometry.h"

using engine::Vector2;
using engine::Vector3;
using Tintwell::Core::Geometry;

namespace {

// The tolerance is absolute and applies to each component on its own. Passing 0 demands exact
// equality, as the negative-side triangle case does.
void ExpectNear(Vector2 a, Vector2 b, float eps = 1e-6f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

TEST(Geometry, ControlPointsRunCounterClockwiseFromPlusXAndIgnoreHeight) {
    // Twelve points are 30 degrees apart, so every third one falls on an axis: index 3 is at 90
    // degrees, which gives (0, 1). The centre's height of 5 must not appear in any result.
    const auto pts = Geometry::GetCircularControlPoints({0, 5, 0}, 1, 12);
    ASSERT_EQ(pts.size(), 12u);
    ExpectNear(pts[0], {1, 0});
    ExpectNear(pts[3], {0, 1});
    ExpectNear(pts[6], {-1, 0});
    ExpectNear(pts[9], {0, -1});
    // Off-centre: the ring follows world x and z.
    const auto moved = Geometry::GetCircularControlPoints({2, -7, 3}, 0.5f, 4);
    ASSERT_EQ(moved.size(), 4u);
    ExpectNear(moved[0], {2.5f, 3});
    ExpectNear(moved[1], {2, 3.5f});
    // A count of zero or below gives an empty ring, so callers can pass it without a check of
    // their own.
    EXPECT_TRUE(Geometry::GetCircularControlPoints({}, 1, 0).empty());
    EXPECT_TRUE(Geometry::GetCircularControlPoints({}, 1, -3).empty());
}

TEST(Geometry, TriangleCornersHaveCentroidAtCentreAndApexTowardPlusZ) {
    // Side 2 gives a height of 1.7320508. The centroid sits a third of the way up, so the base is
    // at -0.5773503 and the apex at 1.1547006. The 123 shows that the second size component is
    // ignored.
    const auto t = Geometry::CalculateTriangleCorners({0, 0}, {2, 123});
    ExpectNear(t[0], {0, 1.1547006f});
    ExpectNear(t[1], {-1, -0.5773503f});
    ExpectNear(t[2], {1, -0.5773503f});
    const auto neg = Geometry::CalculateTriangleCorners({0, 0}, {-2, 0});
    for (int i = 0; i < 3; ++i) ExpectNear(neg[i], t[i], 0);
    const auto moved = Geometry::CalculateTriangleCorners({3, -1}, {2, 0});
    ExpectNear(moved[0], {3, 0.1547006f});
}

struct PointCase {
    const char* what;
    float kind;
    Vector2 point;
    bool inside;
};

// A point d below the base makes three triangles with the corners whose areas exceed the whole by
// 2d. That is 0.08 at 0.04 below and 0.12 at 0.06 below, so those two cases bracket the tolerance.
TEST(Geometry, SinglePointsAgainstEachKind) {
    // Unit shapes at the origin: circle of radius 1, rectangle of half extents (1, 1), triangle
    // of side 2 (base at z = -0.5773503, 2 units long).
    const std::vector<PointCase> cases = {
        {"circle centre", 0, {0, 0}, true},
        {"circle just inside rim", 0, {0.999f, 0}, true},
        {"circle on rim", 0, {1, 0}, false},
        {"rect corner inside", 1, {0.999f, 0.999f}, true},
        {"rect on right edge", 1, {1, 0}, false},
        {"rect on top edge", 1, {0, 1}, false},
        {"rect on left edge", 1, {-1, 0.5f}, false},
        {"rect outside", 1, {1.5f, 0}, false},
        {"triangle centroid", 2, {0, 0}, true},
        {"triangle on apex", 2, {0, 1.1547006f}, true},
        {"triangle 0.04 below base", 2, {0, -0.6173503f}, true},
        {"triangle 0.06 below base", 2, {0, -0.6373503f}, false},
        {"triangle far outside", 2, {3, 3}, false},
    };
    for (const auto& c : cases) {
        const Vector2 one[] = {c.point};
        EXPECT_EQ(
            Geometry::CalculateDistanceCheck(one, c.kind, {0, 0}, {c.kind == 2 ? 2.0f : 1.0f, 1}),
            c.inside)
            << c.what;
    }
    // Radius zero holds nothing, not even its own centre.
    EXPECT_FALSE(Geometry::CheckPointInsideCircle({0, 0}, {0, 0}, 0));
}

TEST(Geometry, AllPointsMustBeInsideAndOddKindsNeverCover) {
    // Radius 0.5 fits all three shapes of size 3; the tightest is the triangle, whose inscribed
    // circle has radius 0.866.
    const std::vector<Vector2> ring = Geometry::GetCircularControlPoints({0, 0, 0}, 0.5f, 12);
    std::vector<Vector2> oneOut = ring;
    oneOut[7] = {5, 5};
    for (float kind : {0.0f, 1.0f, 2.0f}) {
        EXPECT_TRUE(Geometry::CalculateDistanceCheck(ring, kind, {0, 0}, {3, 3})) << kind;
        EXPECT_FALSE(Geometry::CalculateDistanceCheck(oneOut, kind, {0, 0}, {3, 3})) << kind;
        // With no points there is nothing outside, so even a shape of size zero passes.
        EXPECT_TRUE(Geometry::CalculateDistanceCheck({}, kind, {0, 0}, {0, 0})) << kind;
    }
    // An unknown kind fails before the points matter: 0.5 is not rounded to a neighbour, and the
    // empty set that passes above fails here.
    EXPECT_FALSE(Geometry::CalculateDistanceCheck(ring, 3.0f, {0, 0}, {3, 3}));
    EXPECT_FALSE(Geometry::CalculateDistanceCheck({}, 0.5f, {0, 0}, {3, 3}));
}

TEST(Geometry, TriangleAreaIsUnsigned) {
    // Swapping two corners reverses the winding and flips the sign of the cross product, 4 against
    // -4; both orders must still give 2.
    EXPECT_FLOAT_EQ(Geometry::GetTriangleArea({0, 0}, {2, 0}, {0, 2}), 2);
    EXPECT_FLOAT_EQ(Geometry::GetTriangleArea({0, 0}, {0, 2}, {2, 0}), 2);
}

}  // namespace
