// The remote settings that pace interstitial advertisements, read once at boot, and the boot
// step that reads them. Defaults hold until then and whenever the remote side has no value.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/CallbackList.h"

namespace Tintwell::Managers {

class RemoteData {
public:
    // The values that hold before the remote settings are read and when they lack a key; the
    // definitions, Reset and the boot read all take them from here.
    static constexpr bool DefaultShowInterInstantly = false;
    static constexpr int32_t DefaultInterstitialTime = 30;
    static constexpr int32_t DefaultFirstInterstitialLevel = 2;

    static bool ShowInterInstantly;         // "showInterInstantly"
    static int32_t InterstitialTime;        // "interTime", seconds of the count-down
    static int32_t FirstInterstitialLevel;  // "interLevel"

    // "4, -2,10" -> {4, -2, 10}. Throws std::invalid_argument when a piece (an empty one too) is
    // not a decimal integer, std::out_of_range when one lies outside the 32-bit range.
    static std::vector<int32_t> ConvertStringToIntArray(std::string_view text);

    static void Reset();
};

class RemoteManager {
public:
    // Raised once the remote values are in RemoteData.
    static engine::CallbackList<> RemoteSetupEvent;

    static void LoadRemoteConfig();
    static void Reset();
};

}  // namespace Tintwell::Managers
