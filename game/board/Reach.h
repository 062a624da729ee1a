// Where a dropped shape may rest so that a finger can still pick it up: on screen and clear of
// every HUD element. The board controller asks after each drop and glides a shape that came to
// rest under a bar, a button or past a screen edge back to the nearest such spot.
#pragma once

#include <functional>
#include <optional>

#include "engine/math/Ray.h"
#include "engine/math/Vector.h"

namespace Tintwell::Core {

// A spot is free when it lies inside `view` and `blocked` (the HUD's hit test) holds for none of
// it and the four points a `finger` away along the axes that are on screen.
bool ReachableAt(engine::Vector2 at, engine::Rect view, float finger,
                 const std::function<bool(engine::Vector2)>& blocked);

// Nothing when `at` is free. Otherwise `at` pulled into the view, then walked towards the view's
// centre until the first free spot; the centre itself when the whole way is covered.
std::optional<engine::Vector2> ReachableSpot(engine::Vector2 at, engine::Rect view, float finger,
                                             const std::function<bool(engine::Vector2)>& blocked);

// A fingertip on this screen: a twentieth of its shorter side.
float FingerOn(engine::Rect view);

}  // namespace Tintwell::Core
