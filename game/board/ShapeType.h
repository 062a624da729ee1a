// The three kinds of board shape. The board shader's kind array holds each slot's kind as a
// float (0, 1, 2), so the values are fixed; ShapeTypeOfSlot is the one place that reads them back.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/core/EnumNames.h"
#include "engine/math/Vector.h"

namespace Tintwell::Core {

enum class ShapeType : int32_t { Circle = 0, Rectangle = 1, Triangle = 2 };

// The kind a shader slot stores, or nothing for a value that is no kind (an unused slot never
// holds one, but a slot is only trusted when it holds exactly 0, 1 or 2).
constexpr std::optional<ShapeType> ShapeTypeOfSlot(float kind) {
    if (kind == 0.0f) return ShapeType::Circle;
    if (kind == 1.0f) return ShapeType::Rectangle;
    if (kind == 2.0f) return ShapeType::Triangle;
    return std::nullopt;
}

// What a press compares when several shapes lie under the finger (the smallest is picked): a
// quarter of the drawn area, so circles, rectangles, triangles and rainbows compare fairly.
// `size` as a shape's record holds it.
constexpr float PickArea(ShapeType kind, engine::Vector2 size) {
    switch (kind) {
        case ShapeType::Triangle: {
            const float half = size.x * 0.5f;
            return half * half * 1.7320508f * 0.25f;
        }
        case ShapeType::Rectangle:
            return size.x * size.y;
        case ShapeType::Circle: {
            const float half = size.x * 0.5f;
            return half * half * 3.1415927f;
        }
    }
    return 0;
}

}  // namespace Tintwell::Core

template <>
struct engine::EnumNames<Tintwell::Core::ShapeType> {
    static constexpr std::array names{"Circle", "Rectangle", "Triangle"};
};
