// One colour of the game's palette, as a shared asset. Shapes and recipes point at these assets
// and every comparison in the game is by asset identity: two assets with the same value are
// still two different colours. Loaded from content/assets/colors/*.json.
#pragma once

#include <array>

#include "engine/assets/Asset.h"
#include "engine/core/EnumNames.h"
#include "engine/math/Color.h"

namespace Tintwell::Core {

// The mark a colour carries on the board and on birds when colour assist is on, so a player who
// cannot tell the paints apart can read them by shape. The values are the board and bird shaders'
// symbol numbers (0 draws nothing).
enum class AssistSymbol : int32_t {
    None = 0,
    Dot = 1,
    Triangle = 2,
    Plus = 3,
    Ring = 4,
    Square = 5
};

class ColorData : public engine::Asset {
public:
    engine::Color color;                       // the colour as shown on the board and mixed
    AssistSymbol symbol = AssistSymbol::None;  // its colour-assist mark

    engine::Color Color() const { return color; }

    template <class F>
    void Fields(F& f) {
        f("color", color);
        f("symbol", symbol);
    }
};

}  // namespace Tintwell::Core

template <>
struct engine::EnumNames<Tintwell::Core::AssistSymbol> {
    static constexpr std::array names{"None", "Dot", "Triangle", "Plus", "Ring", "Square"};
};
