// Registers the modes' menu with the content loader; called once from RegisterGameTypes.
#pragma once

namespace Tintwell {

void RegisterModesTypes();

}  // namespace Tintwell
