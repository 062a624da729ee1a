// Registers the wallet, its label and the coin flights with the content loader; called once from
// RegisterGameTypes.
#pragma once

namespace Tintwell {

void RegisterEconomyTypes();

}  // namespace Tintwell
