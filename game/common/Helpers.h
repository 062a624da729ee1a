// General helpers of the game. For now the pointer-over-interface test that the board and the
// camera controller ask before they treat a press as a touch of the board.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/ui/EventSystem.h"

class Helpers {
public:
    // The pointer record and the hit list of the last IsOverUI call (kept, not rebuilt: the
    // camera asks every frame, and a steady frame allocates nothing).
    static std::unique_ptr<engine::PointerEventData> eventDataCurrentPosition;
    static std::vector<engine::RaycastResult> results;

    // True when a graphic of the user interface lies under the primary pointer's position.
    // False when the scene has no event system.
    static bool IsOverUI();
    // The same test at `inputPos`, leaving the static record and list alone.
    static bool IsPointerOverUIObject(engine::Vector2 inputPos);

    static void Reset();
};
