#include "game/board/Reach.h"

#include <algorithm>
#include <cmath>

namespace Tintwell::Core {

bool ReachableAt(engine::Vector2 at, engine::Rect view, float finger,
                 const std::function<bool(engine::Vector2)>& blocked) {
    const engine::Vector2 probes[] = {at,
                                      {at.x - finger, at.y},
                                      {at.x + finger, at.y},
                                      {at.x, at.y - finger},
                                      {at.x, at.y + finger}};
    // The centre must be on screen; a finger may reach past the edge, since a shape at the edge
    // is still picked by its visible part. No HUD element may sit within a finger of the centre.
    if (!view.Contains(at)) return false;
    for (const engine::Vector2& p : probes)
        if (view.Contains(p) && blocked(p)) return false;
    return true;
}

std::optional<engine::Vector2> ReachableSpot(engine::Vector2 at, engine::Rect view, float finger,
                                             const std::function<bool(engine::Vector2)>& blocked) {
    // A position that is no number (a broken camera) can only be sent home.
    const bool finite = std::isfinite(at.x) && std::isfinite(at.y);
    if (finite && ReachableAt(at, view, finger, blocked)) return std::nullopt;
    const engine::Vector2 home = view.center();
    if (!finite) return home;
    const float inset = std::min(finger * 1.5f, std::min(view.width, view.height) * 0.5f);
    const engine::Vector2 start{std::clamp(at.x, view.xMin() + inset, view.xMax() - inset),
                                std::clamp(at.y, view.yMin() + inset, view.yMax() - inset)};
    // Steps of about half a finger: the first free one is close to where the player let go.
    const float way = (home - start).Length();
    const int steps = std::clamp(static_cast<int>(way / std::max(finger * 0.5f, 1.0f)), 1, 256);
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const engine::Vector2 p = start + (home - start) * t;
        if (ReachableAt(p, view, finger, blocked)) return p;
    }
    return home;
}

float FingerOn(engine::Rect view) {
    return std::max(1.0f, std::min(view.width, view.height) / 20.0f);
}

}  // namespace Tintwell::Core
