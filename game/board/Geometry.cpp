/*
 * Decides whether points on the board plane lie inside a circle, rectangle or triangle, with world
 * x and z held as a Vector2's x and y. The queries that take a shape kind share one dispatcher,
 * which picks the single-point test for that kind and hands it to the query's own loop as a
 * predicate. Nothing is stored between calls, so they may come in any order.
 */
#include "game/board/Geometry.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Tintwell::Core {

std::vector<engine::Vector2> Geometry::GetCircularControlPoints(Vector3 pos, float radius,
                                                                int controlPointCount) {
    // A negative count would be a negative array size; treat it like zero.
    if (controlPointCount <= 0) return {};
    std::vector<Vector2> points(static_cast<size_t>(controlPointCount));
    const float step = 6.2831855f / static_cast<float>(controlPointCount);
    // Four points at radius 1 around the origin come out near (1,0), (0,1), (-1,0) and (0,-1); the
    // last stops one step short of the full turn, so the first is not repeated.
    for (int i = 0; i < controlPointCount; ++i) {
        const float angle = step * static_cast<float>(i);
        points[static_cast<size_t>(i)] =
            Vector2{pos.x + std::cos(angle) * radius, pos.z + std::sin(angle) * radius};
    }
    return points;
}

namespace {
// The one dispatch on a shape's kind: calls `test` with a point-in-shape predicate for it.
template <class Test>
bool WithContainment(ShapeType kind, Geometry::Vector2 pos, Geometry::Vector2 size, Test&& test) {
    using V = Geometry::Vector2;
    // Size is read per kind: a circle takes x as its radius, a rectangle both values as half
    // extents, a triangle x as its side. Corners are computed once, ahead of the loop over points.
    switch (kind) {
        case ShapeType::Circle:
            return test([&](V q) { return Geometry::CheckPointInsideCircle(q, pos, size.x); });
        case ShapeType::Rectangle:
            return test([&](V q) { return Geometry::CheckPointInsideRectangle(q, pos, size); });
        case ShapeType::Triangle: {
            const auto t = Geometry::CalculateTriangleCorners(pos, size);
            return test(
                [&](V q) { return Geometry::CheckPointInsideTriangle(q, t[0], t[1], t[2]); });
        }
    }
    // A value outside the enum ends here without `test` being called.
    return false;
}
}  // namespace

bool Geometry::CalculateDistanceCheck(std::span<const Vector2> controlPoints, ShapeType shapeType,
                                      Vector2 shapePlaneSpace, Vector2 shapeSize) {
    return WithContainment(shapeType, shapePlaneSpace, shapeSize, [&](auto inside) {
        // An empty point list counts as covered for a known kind, since all_of is true on an empty
        // range.
        return std::all_of(controlPoints.begin(), controlPoints.end(), inside);
    });
}

bool Geometry::CalculateDistanceCheck(std::span<const Vector2> controlPoints, float shapeType,
                                      Vector2 shapePlaneSpace, Vector2 shapeSize) {
    const std::optional<ShapeType> kind = ShapeTypeOfSlot(shapeType);
    return kind && CalculateDistanceCheck(controlPoints, *kind, shapePlaneSpace, shapeSize);
}

bool Geometry::CoversAnyPoint(std::span<const Vector2> controlPoints, ShapeType shapeType,
                              Vector2 shapePlaneSpace, Vector2 shapeSize) {
    return WithContainment(shapeType, shapePlaneSpace, shapeSize, [&](auto inside) {
        // Here an empty list gives false, the opposite of the all-points check.
        return std::any_of(controlPoints.begin(), controlPoints.end(), inside);
    });
}

int Geometry::MarkCoveredPoints(std::span<const Vector2> controlPoints, ShapeType shapeType,
                                Vector2 shapePlaneSpace, Vector2 shapeSize,
                                std::span<bool> covered) {
    // Only the shorter length is processed; flags past it keep their old values.
    const size_t n = std::min(controlPoints.size(), covered.size());
    int count = 0;
    const bool known = WithContainment(shapeType, shapePlaneSpace, shapeSize, [&](auto inside) {
        for (size_t k = 0; k < n; ++k) count += (covered[k] = inside(controlPoints[k])) ? 1 : 0;
        return true;
    });
    // The predicate loop never ran for an unknown kind, so old flags are cleared here.
    if (!known) std::fill(covered.begin(), covered.begin() + static_cast<std::ptrdiff_t>(n), false);
    return known ? count : 0;
}

float Geometry::GetTriangleArea(Vector2 a, Vector2 b, Vector2 c) {
    // The absolute value makes the result independent of the corners' winding.
    return std::fabs((a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y)) * 0.5f);
}

bool Geometry::CheckPointInsideRectangle(Vector2 p, Vector2 c, Vector2 s) {
    // Bounds are strict: with centre 0 and half extent 2, x = 2 is outside.
    return c.x - s.x < p.x && p.x < c.x + s.x && c.y - s.y < p.y && p.y < c.y + s.y;
}

bool Geometry::CheckPointsInsideRectangle(std::span<const Vector2> controlPoints, Vector2 recWp,
                                          Vector2 recSize) {
    for (const Vector2& p : controlPoints)
        if (!CheckPointInsideRectangle(p, recWp, recSize)) return false;
    return true;
}

bool Geometry::CheckPointInsideCircle(Vector2 p, Vector2 c, float radius) {
    const float dx = c.x - p.x;
    const float dy = c.y - p.y;
    return std::sqrt(dx * dx + dy * dy) < radius;
}

bool Geometry::CheckPointsInsideCircle(std::span<const Vector2> controlPoints, Vector2 circWp,
                                       float radius) {
    for (const Vector2& p : controlPoints)
        if (!CheckPointInsideCircle(p, circWp, radius)) return false;
    return true;
}

bool Geometry::CheckPointInsideTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    const float whole = GetTriangleArea(a, b, c);
    const float parts =
        GetTriangleArea(p, a, b) + GetTriangleArea(p, b, c) + GetTriangleArea(p, a, c);
    // Inside, the three partial areas add up to the whole; outside, they exceed it. For corners
    // (0,0), (2,0), (0,2) the whole is 2, while point (2,2) gives 2 + 2 + 2 = 6. The tolerance
    // absorbs float rounding, and points on an edge count as inside.
    return std::fabs(whole - parts) <= TriangleTolerance;
}

bool Geometry::CheckPointsInsideTriangle(std::span<const Vector2> controlPoints, Vector2 a,
                                         Vector2 b, Vector2 c) {
    for (const Vector2& p : controlPoints)
        if (!CheckPointInsideTriangle(p, a, b, c)) return false;
    return true;
}

std::array<engine::Vector2, 3> Geometry::CalculateTriangleCorners(const Vector2& centre,
                                                                  const Vector2& shapeSize) {
    const float s = std::fabs(shapeSize.x);
    // Height of an equilateral triangle, side times half the root of 3.
    const float h = s * 0.86602545f;
    const float half = s * 0.5f;
    // The centre is the centroid, two thirds of the height below the apex and one third above the
    // base. Side 2 puts the apex about 1.155 up and the base 0.577 down.
    const Vector2 apex{centre.x + 0.0f, centre.y + (h + h) / 3.0f};
    const Vector2 left{centre.x - half, centre.y - h / 3.0f};
    const Vector2 right{centre.x + half, (centre.y - h / 3.0f) + 0.0f};
    return {apex, left, right};
}

}  // namespace Tintwell::Core
