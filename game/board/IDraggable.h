// What the board controller can pick and drag: a Venn shape (drawn by the board shader) or a
// rainbow wildcard (its own visual). When several lie under a touch the smallest Area wins.
#pragma once

#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace Tintwell::Core {

class IDraggable {
public:
    virtual ~IDraggable() = default;

    virtual engine::Transform* TransForm() const = 0;
    // Places the draggable at a world position.
    virtual void Move(engine::Vector3 target) = 0;
    virtual int ShaderIndex() const = 0;
    virtual void SetShaderIndex(int index) = 0;
    virtual float Area() const = 0;
};

}  // namespace Tintwell::Core
