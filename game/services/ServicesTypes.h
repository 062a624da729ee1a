// Registers the ad pacing manager and the placeholder ad screens with the content loader; called
// once from RegisterGameTypes.
#pragma once

namespace Tintwell {

void RegisterServicesTypes();

}  // namespace Tintwell
