// The three kinds of board shape. The board shader receives the kind as a float (0, 1, 2) and
// bird matching compares that float exactly, so the values are fixed.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/EnumNames.h"

namespace Tintwell::Core {

enum class ShapeType : int32_t { Circle = 0, Rectangle = 1, Triangle = 2 };

}  // namespace Tintwell::Core

template <>
struct engine::EnumNames<Tintwell::Core::ShapeType> {
    static constexpr std::array names{"Circle", "Rectangle", "Triangle"};
};
