// Registers the player's view: pan and pinch, and the rig extensions with the content loader;
// called once from RegisterGameTypes.
#pragma once

namespace Tintwell {

void RegisterCameraTypes();

}  // namespace Tintwell
