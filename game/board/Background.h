// Marks the board object: the ShaderController draws the board through the first mesh renderer
// on this object or its children. It has no behaviour of its own.
#pragma once

#include "engine/core/Component.h"

namespace Tintwell::Core {

class Background : public engine::Component {
public:
    template <class F>
    void Fields(F&) {}
};

}  // namespace Tintwell::Core
