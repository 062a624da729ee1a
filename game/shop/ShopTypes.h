// Registers the shop's components and assets with the content loader; called once from the
// game's type registration.
#pragma once

namespace Tintwell {

void RegisterShopTypes();

}  // namespace Tintwell
