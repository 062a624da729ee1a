// The three kinds of board shape. The board shader's kind array holds each slot's kind as a
// float (0, 1, 2), so the values are fixed; ShapeTypeOfSlot is the one place that reads them back.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/core/EnumNames.h"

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

}  // namespace Tintwell::Core

template <>
struct engine::EnumNames<Tintwell::Core::ShapeType> {
    static constexpr std::array names{"Circle", "Rectangle", "Triangle"};
};
