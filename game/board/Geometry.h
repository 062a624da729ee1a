// Containment tests on the board plane, for deciding which shapes cover a bird. A plane point
// is (world x, world z). Bird matching calls these; the board shader draws triangles with the
// corners of CalculateTriangleCorners so that what is tested is what the player sees.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "engine/math/Vector.h"
#include "game/board/ShapeType.h"

namespace Tintwell::Core {

class Geometry {
public:
    using Vector2 = engine::Vector2;
    using Vector3 = engine::Vector3;

    // `controlPointCount` points on a circle of `radius` around pos's (x, z), starting at +x and
    // running toward +z. pos.y is ignored. A count of zero or less gives no points.
    static std::vector<Vector2> GetCircularControlPoints(Vector3 pos, float radius,
                                                         int controlPointCount);

    // True when every point lies inside the shape (an empty list is inside every shape).
    static bool CalculateDistanceCheck(std::span<const Vector2> controlPoints, ShapeType shapeType,
                                       Vector2 shapePlaneSpace, Vector2 shapeSize);
    // The same for a kind as a shader slot stores it; a value that is no kind holds nothing.
    static bool CalculateDistanceCheck(std::span<const Vector2> controlPoints, float shapeType,
                                       Vector2 shapePlaneSpace, Vector2 shapeSize);
    // True when at least one point lies inside the shape.
    static bool CoversAnyPoint(std::span<const Vector2> controlPoints, ShapeType shapeType,
                               Vector2 shapePlaneSpace, Vector2 shapeSize);

    // Point by point, the same test: covered[k] = point k lies inside the shape, for as many
    // entries as both spans hold. Returns how many are covered.
    static int MarkCoveredPoints(std::span<const Vector2> controlPoints, ShapeType shapeType,
                                 Vector2 shapePlaneSpace, Vector2 shapeSize,
                                 std::span<bool> covered);

    static float GetTriangleArea(Vector2 a, Vector2 b, Vector2 c);

    // Strict on every edge: a point on the boundary is outside. recSize holds half extents.
    static bool CheckPointInsideRectangle(Vector2 controlPoint, Vector2 recWp, Vector2 recSize);
    static bool CheckPointsInsideRectangle(std::span<const Vector2> controlPoints, Vector2 recWp,
                                           Vector2 recSize);
    // Strict: a point on the rim is outside, and a circle of radius 0 holds nothing.
    static bool CheckPointInsideCircle(Vector2 controlPoint, Vector2 circleWp, float radius);
    static bool CheckPointsInsideCircle(std::span<const Vector2> controlPoints, Vector2 circWp,
                                        float radius);
    // By areas: the three sub-triangles may exceed the triangle by up to TriangleTolerance
    // (squared world units), so edges pass and a thin band outside passes too.
    static bool CheckPointInsideTriangle(Vector2 controlPoint, Vector2 a, Vector2 b, Vector2 c);
    static bool CheckPointsInsideTriangle(std::span<const Vector2> controlPoints, Vector2 a,
                                          Vector2 b, Vector2 c);

    // Equilateral triangle of side |shapeSize.x| with its centroid at the centre and its apex
    // toward +z: {apex, left, right}. shapeSize.y is not used.
    static std::array<Vector2, 3> CalculateTriangleCorners(const Vector2& shapePlaneSpace,
                                                           const Vector2& shapeSize);

    static constexpr float TriangleTolerance = 0.1f;
};

}  // namespace Tintwell::Core
