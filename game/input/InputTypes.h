// Registers touch input for the camera and the start overlay with the content loader; called once
// from RegisterGameTypes.
#pragma once

namespace Tintwell {

void RegisterInputTypes();

}  // namespace Tintwell
