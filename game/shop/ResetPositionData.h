// The layout the shop's reset button puts the shapes back into: one offset per shape, in shape
// order, from the board point under an authored screen point. Shared asset, loaded from
// content/assets/layouts/*.json.
#pragma once

#include <vector>

#include "engine/assets/Asset.h"
#include "engine/math/Vector.h"

namespace Tintwell::Core {

class ResetPositionData : public engine::Asset {
public:
    std::vector<engine::Vector3> positions;  // = [] // per shape, world units; x and z are used
    engine::Vector2 originScreenSpace;       // = (0,0) // screen pixels of the layout origin

    template <class F>
    void Fields(F& f) {
        f("positions", positions);
        f("originScreenSpace", originScreenSpace);
    }
};

}  // namespace Tintwell::Core
