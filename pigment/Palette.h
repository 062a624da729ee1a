// The game's paint colours, as 8-bit sRGB. The primaries are the masstones of the model's pigments
// (Model.h), so each is a pure pigment with next to no residual; the secondaries are 1:1 mixes of
// them. Colour assets, the swatch tool and the tests use these values.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "pigment/Model.h"

namespace pigment {

struct PaletteColour {
    std::string_view name;
    std::uint8_t r, g, b;

    constexpr Rgb ToRgb() const { return {r / 255.0f, g / 255.0f, b / 255.0f}; }
};

namespace palette {

inline constexpr PaletteColour Red{"red", 210, 24, 64};
inline constexpr PaletteColour Yellow{"yellow", 252, 210, 28};
inline constexpr PaletteColour Blue{"blue", 22, 72, 180};
inline constexpr PaletteColour White{"white", 255, 255, 255};
inline constexpr PaletteColour Black{"black", 20, 20, 20};

// 1:1 mixes of the primaries, rounded: what the board shows where two such shapes overlap.
inline constexpr PaletteColour Green{"green", 59, 131, 62};    // blue + yellow
inline constexpr PaletteColour Orange{"orange", 217, 98, 33};  // red + yellow
inline constexpr PaletteColour Purple{"purple", 87, 47, 133};  // red + blue

inline constexpr std::array<PaletteColour, 5> Primaries{Red, Yellow, Blue, White, Black};
inline constexpr std::array<PaletteColour, 8> All{Red,   Yellow, Blue,   White,
                                                  Black, Green,  Orange, Purple};

}  // namespace palette
}  // namespace pigment
