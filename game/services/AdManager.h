// The game's side of advertising: paces full-screen interstitials behind a count-down that
// restarts from the remote InterstitialTime, and offers the rewarded-ad and banner entry points.
// One instance lives in the boot scene and survives every load. No ad network is connected in
// this build: the placeholder panels (AdPlaceholders.h) stand in for the network's screens.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/assets/Fields.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"

namespace Tintwell::Managers {

enum class RewardImpressionType : int32_t {
    None = 0,
    rw_multiplied_claim_impression = 1,
    rw_wax_claim_impression = 2,
    rw_eyeshadow_claim_impression = 3,
    rw_upgrade_income_impression = 4,
    rw_upgrade_brush_count_impression = 5,
    rw_completemakeup_impression = 6,
    rw_curlingbrush_claim_impression = 7,
    rw_perfume_claim_impression = 8,
    rw_shop_wax_claim_impression = 9,
    rw_shop_eyeshadow_claim_impression = 10,
    rw_shop_curlingbrush_claim_impression = 11,
    rw_shop_perfume_claim_impression = 12,
};

enum class FakeRewardedCallback { Watched = 0, Skipped = 1 };

class AdManager : public engine::Component {
public:
    static AdManager* instance;  // the live manager, or null
    static engine::CallbackList<> ShowInterstitialEvent;
    static engine::CallbackList<RewardImpressionType> ShowRewardedEvent;
    // The publisher's key for this game. Kept out of the code: remote settings ("adAppKey").
    static constexpr const char* AppKeySetting = "adAppKey";

    static bool IsInterReady() { return true; }

    template <class F>
    void Fields(F&) {}

    // Returns at once while the count-down runs. Past it, the level rule decides: from
    // FirstInterstitialLevel on (or at once when ShowInterInstantly is set) the placeholder
    // interstitial opens and the count-down restarts.
    void ShowInterstitial();
    void ResetTimer();
    // False: no ad network is connected, so callers treat a rewarded ad as unavailable.
    bool ShowRewarded(std::function<void()> watchedFunction, std::function<void()> skippedFunction,
                      RewardImpressionType rewardImpressionType);
    void FakeRewardedAdResultCallback(FakeRewardedCallback result);
    void ShowBanner() {}
    void OnLoadBanner();

    float interstitialCountdown() const { return _interstitialCD; }
    const std::string& appKey() const { return _appKey; }

    static void Reset();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::function<void()> _watchedFunction, _skippedFunction;
    // The pending rewarded placement; no network is connected to fill it.
    [[maybe_unused]] int32_t _rewardedTypeIndex = 0;
    float _interstitialCD = 0;  // may fall below 0 without bound; only > 0 holds requests back
    std::string _appKey;
};

}  // namespace Tintwell::Managers
