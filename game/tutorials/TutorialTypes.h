// Registers the tutorials' components and script assets with the content loader; called once
// from the game's type registration.
#pragma once

namespace Tintwell {

void RegisterTutorialTypes();

}  // namespace Tintwell
