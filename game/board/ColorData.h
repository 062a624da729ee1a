// One colour of the game's palette, as a shared asset. Shapes and recipes point at these assets
// and every comparison in the game is by asset identity: two assets with the same value are
// still two different colours. Loaded from content/assets/colors/*.json.
#pragma once

#include "engine/assets/Asset.h"
#include "engine/math/Color.h"

namespace Tintwell::Core {

class ColorData : public engine::Asset {
public:
    engine::Color color;  // = (0,0,0,0) // the colour as shown on the board and mixed

    engine::Color Color() const { return color; }

    template <class F>
    void Fields(F& f) {
        f("color", color);
    }
};

}  // namespace Tintwell::Core
