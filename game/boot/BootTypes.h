// Registers the boot scene's component with the content loader; called once from
// RegisterGameTypes.
#pragma once

namespace Tintwell {

void RegisterBootTypes();

}  // namespace Tintwell
