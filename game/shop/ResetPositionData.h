// The layout the shop's reset button puts the shapes back into: one offset per shape, in shape
// order, from an origin on the board. Shared asset, loaded from content/assets/layouts/*.json.
#pragma once

#include <cmath>
#include <limits>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/math/Vector.h"

namespace Tintwell::Core {

class ResetPositionData : public engine::Asset {
public:
    // Older layouts named their origin as a pixel of the window they were made in, which was
    // always 540x960; such a pixel is scaled from that window to the screen the level runs on.
    static constexpr float DesignWidth = 540, DesignHeight = 960;

    std::vector<engine::Vector3> positions;  // per shape, world units; x and z are used
    engine::Vector3 origin;                  // board point of the layout; x, z used
    // older layouts: a pixel of the 540x960 window whose board point, as the level
    // opens, is the origin; when given it is read instead of `origin`
    engine::Vector2 originScreenSpace{std::numeric_limits<float>::quiet_NaN(),
                                      std::numeric_limits<float>::quiet_NaN()};

    template <class F>
    void Fields(F& f) {
        f("positions", positions);
        f("origin", origin);
        f("originScreenSpace", originScreenSpace);
    }

    bool HasScreenOrigin() const {
        return !std::isnan(originScreenSpace.x) && !std::isnan(originScreenSpace.y);
    }
};

}  // namespace Tintwell::Core
