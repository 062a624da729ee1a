/*
 * Paces a full-screen interstitial panel with a countdown and a level gate, and switches the
 * rewarded panel and the banner images on and off. The manager reaches the interstitial panel and
 * the banners through static instance pointers, so a scene without them is tolerated. Showing an
 * interstitial restarts the countdown, and so does a rewarded result of Watched reported to the
 * manager. The rewarded panel holds one pair of actions at a time and uses them up when either
 * button is pressed.
 */
#include "game/services/AdManager.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/services/RemoteSettings.h"
#include "game/flow/SceneController.h"
#include "game/services/AdPlaceholders.h"
#include "game/services/RemoteData.h"

namespace Tintwell::Managers {

AdManager* AdManager::instance = nullptr;
engine::CallbackList<> AdManager::ShowInterstitialEvent;
engine::CallbackList<RewardImpressionType> AdManager::ShowRewardedEvent;

namespace {
const engine::Statics::Registration registered{&AdManager::Reset};
const engine::Statics::Registration fakeInterstitialRegistered{&UI::FakeInterstitial::Reset};
}  // namespace

// The rewarded panel and the banner manager have their pointers cleared here, while
// FakeInterstitial registers a Reset of its own.
void AdManager::Reset() {
    (void)registered;
    instance = nullptr;
    ShowInterstitialEvent.Clear();
    ShowRewardedEvent.Clear();
    UI::FakeRewarded::instance = nullptr;
    UI::UIBannerManager::instance = nullptr;
}

void AdManager::Awake() {
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
    _appKey = engine::RemoteSettings::GetString(AppKeySetting, "");
}

void AdManager::OnDestroy() {
    // Only the current holder clears the pointer, so destroying an older duplicate leaves a newer
    // instance registered.
    if (instance == this) instance = nullptr;
}

void AdManager::Update() {
    _interstitialCD -= engine::Time::deltaTime;  // scaled time: a paused game holds it
}

void AdManager::ResetTimer() {
    _interstitialCD = static_cast<float>(RemoteData::InterstitialTime);
}

void AdManager::ShowInterstitial() {
    // The countdown keeps falling below zero, so anything at or under zero counts as ready. After
    // a reset to 30, requests are dropped until 30 scaled seconds have passed.
    if (_interstitialCD > 0) return;
    // ShowInterInstantly lifts the level gate but not the countdown above. Without it the limit is
    // inclusive: with a first level of 5, level 4 is refused and level 5 passes.
    const bool levelAllows = RemoteData::ShowInterInstantly ||
                             SceneController::UILevelIndex() >= RemoteData::FirstInterstitialLevel;
    if (!levelAllows) return;
    if (UI::FakeInterstitial::instance)
        UI::FakeInterstitial::instance->ActivateFakeInterstitialScreen();
    ResetTimer();
}

bool AdManager::ShowRewarded(std::function<void()> watchedFunction,
                             std::function<void()> skippedFunction,
                             RewardImpressionType rewardImpressionType) {
    (void)watchedFunction;
    (void)skippedFunction;
    (void)rewardImpressionType;
    return false;
}

void AdManager::FakeRewardedAdResultCallback(FakeRewardedCallback result) {
    if (result == FakeRewardedCallback::Watched) ResetTimer();
}

void AdManager::OnLoadBanner() {
    if (UI::UIBannerManager::instance)
        UI::UIBannerManager::instance->ActivateBannerImages();
    else
        engine::Log::Warning("tintwell: a banner loaded but the scene has no UIBannerManager");
}

}  // namespace Tintwell::Managers

namespace Tintwell::UI {

FakeInterstitial* FakeInterstitial::instance = nullptr;
engine::CallbackList<> FakeInterstitial::onFakeInterClosed;
FakeRewarded* FakeRewarded::instance = nullptr;
UIBannerManager* UIBannerManager::instance = nullptr;

void FakeInterstitial::Reset() {
    instance = nullptr;
    onFakeInterClosed.Clear();
}

void FakeInterstitial::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void FakeInterstitial::ActivateFakeInterstitialScreen() {
    if (parent) parent->SetActive(true);
}

void FakeInterstitial::Close() {
    // Subscribers run while the panel is still active; it is hidden only after they return.
    onFakeInterClosed.Invoke();
    if (parent) parent->SetActive(false);
}

void FakeRewarded::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void FakeRewarded::ActivateFakeRewardedScreen(std::function<void()> watchedFunction,
                                              std::function<void()> skippedFunction) {
    if (fakeRewardedParent) fakeRewardedParent->SetActive(true);
    _watchedFunction = std::move(watchedFunction);
    _skippedFunction = std::move(skippedFunction);
}

void FakeRewarded::Finish(std::function<void()>& action, Managers::FakeRewardedCallback result) {
    if (fakeRewardedParent) fakeRewardedParent->SetActive(false);
    // A panel shown without its actions just closes.
    if (!action) return;
    // `action` refers to one of the two members cleared below, so it is moved to a local first.
    // Clearing both before the call means a repeated press finds nothing to run, and an action
    // that opens the panel again keeps the new pair it stores.
    auto run = std::move(action);
    _watchedFunction = nullptr;
    _skippedFunction = nullptr;
    run();
    // The result is reported after the action has finished, and not at all when the panel had no
    // action.
    if (rewardedCallback) rewardedCallback(result);
}

void FakeRewarded::WatchedButton() {
    Finish(_watchedFunction, Managers::FakeRewardedCallback::Watched);
}

void FakeRewarded::SkippedButton() {
    Finish(_skippedFunction, Managers::FakeRewardedCallback::Skipped);
}

void UIBannerManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void UIBannerManager::ActivateBannerImages() {
    if (bannerImage1) bannerImage1->SetActive(true);
    if (bannerImage2) bannerImage2->SetActive(true);
}

void UIBannerManager::CloseBannerImages() {
    if (bannerImage1) bannerImage1->SetActive(false);
    if (bannerImage2) bannerImage2->SetActive(false);
}

}  // namespace Tintwell::UI
