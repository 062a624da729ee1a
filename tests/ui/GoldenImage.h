// Pixels read back from the GL backend and their comparison with a committed reference PNG,
// channel by channel within a tolerance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace uitest {

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first

    // The pixel under a screen point (pixels, origin bottom left), clamped to the picture.
    engine::Color At(engine::Vector2 screen) const;
};

// Compares `actual` with tests/ui/golden/<name>.png; with TW_UPDATE_GOLDEN=1 it rewrites the
// reference instead (and skips). A mismatch writes the picture and a difference image into
// <build>/golden-failures and fails the test, naming the worst pixel.
void ExpectMatchesGolden(const Pixels& actual, const std::string& name, int tolerance);

}  // namespace uitest
