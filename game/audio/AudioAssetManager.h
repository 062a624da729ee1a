// The game's global mute switch for sound assets: while IsMuted is set, AudioAsset::Play does
// nothing. Nothing in the game flips it yet; a mute control would. Static for the whole run.
#pragma once

namespace Tintwell {

class AudioAssetManager {
public:
    static bool IsMuted();
    static void SetIsMuted(bool value);
    static void Reset();
};

}  // namespace Tintwell
