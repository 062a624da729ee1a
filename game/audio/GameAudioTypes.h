// Registers the game's sound assets with the content loader; called once from RegisterGameTypes.
#pragma once

namespace Tintwell {

void RegisterGameAudioTypes();

}  // namespace Tintwell
