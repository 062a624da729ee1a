// The rule that meets a bird: every paint of its recipe has a shape covering all of its ring's
// points, and no shape of another paint covers any of them. Birds ask it of the board's slots;
// the generator's board model asks it of shapes it only imagines: one rule, so they agree.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "engine/math/Vector.h"
#include "game/board/Geometry.h"
#include "game/board/ShapeType.h"

namespace Tintwell::Core {

// The points of a bird's ring, on a circle around it (Geometry::GetCircularControlPoints).
inline constexpr int RingPointCount = 12;

// One shape as matching sees it; `Paint` is whatever tells paints apart (an asset, a number).
template <class Paint>
struct RingShape {
    ShapeType kind = ShapeType::Circle;
    engine::Vector2 at;
    engine::Vector2 size;
    Paint paint{};
};

// A paint listed twice is never met: each shape brings its paint once. At most
// MaxRingShapes shapes are looked at (the board has fewer slots).
inline constexpr size_t MaxRingShapes = 32;

template <class Paint>
bool MeetsRecipe(std::span<const engine::Vector2> ring, std::span<const RingShape<Paint>> shapes,
                 std::span<const Paint> recipe) {
    // Each found paint is a different shape's, so one entry per shape always suffices.
    std::array<Paint, MaxRingShapes> found{};
    size_t foundCount = 0;
    const size_t count = std::min(shapes.size(), MaxRingShapes);
    for (size_t i = 0; i < count; ++i) {
        const RingShape<Paint>& s = shapes[i];
        if (std::find(recipe.begin(), recipe.end(), s.paint) == recipe.end()) {
            // One covered point of a foreign paint spoils the match.
            if (Geometry::CoversAnyPoint(ring, s.kind, s.at, s.size)) return false;
            continue;
        }
        const auto end = found.begin() + static_cast<std::ptrdiff_t>(foundCount);
        if (std::find(found.begin(), end, s.paint) == end &&
            Geometry::CalculateDistanceCheck(ring, s.kind, s.at, s.size))
            found[foundCount++] = s.paint;
    }
    return foundCount == recipe.size() && foundCount > 0;
}

}  // namespace Tintwell::Core
