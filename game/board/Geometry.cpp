#include "game/board/Geometry.h"

#include <cmath>

namespace Tintwell::Core {

std::vector<engine::Vector2> Geometry::GetCircularControlPoints(Vector3 pos, float radius,
                                                                int controlPointCount) {
    // A negative count would be a negative array size; treat it like zero.
    if (controlPointCount <= 0) return {};
    std::vector<Vector2> points(static_cast<size_t>(controlPointCount));
    const float step = 6.2831855f / static_cast<float>(controlPointCount);
    for (int i = 0; i < controlPointCount; ++i) {
        const float angle = step * static_cast<float>(i);
        points[static_cast<size_t>(i)] =
            Vector2{pos.x + std::cos(angle) * radius, pos.z + std::sin(angle) * radius};
    }
    return points;
}

bool Geometry::CalculateDistanceCheck(std::span<const Vector2> controlPoints, float shapeType,
                                      Vector2 shapePlaneSpace, Vector2 shapeSize) {
    if (shapeType == 0.0f)
        return CheckPointsInsideCircle(controlPoints, shapePlaneSpace, shapeSize.x);
    if (shapeType == 1.0f)
        return CheckPointsInsideRectangle(controlPoints, shapePlaneSpace, shapeSize);
    if (shapeType == 2.0f) {
        const auto t = CalculateTriangleCorners(shapePlaneSpace, shapeSize);
        return CheckPointsInsideTriangle(controlPoints, t[0], t[1], t[2]);
    }
    return false;
}

float Geometry::GetTriangleArea(Vector2 a, Vector2 b, Vector2 c) {
    return std::fabs((a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y)) * 0.5f);
}

bool Geometry::CheckPointInsideRectangle(Vector2 p, Vector2 c, Vector2 s) {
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
    const float h = s * 0.86602545f;
    const float half = s * 0.5f;
    const Vector2 apex{centre.x + 0.0f, centre.y + (h + h) / 3.0f};
    const Vector2 left{centre.x - half, centre.y - h / 3.0f};
    const Vector2 right{centre.x + half, (centre.y - h / 3.0f) + 0.0f};
    return {apex, left, right};
}

}  // namespace Tintwell::Core
