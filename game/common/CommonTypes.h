// Registers the game event channels (assets that carry one value from raiser to listeners) with the
// content loader; called once from RegisterGameTypes.
#pragma once

namespace Tintwell {

void RegisterCommonTypes();

}  // namespace Tintwell
