// Interstitial pacing and the placeholder ad screens on a real scene file and the real frame
// loop: the count-down gate, the level rule, rewarded outcomes, banners.
#include <string>

#include "engine/assets/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/services/RemoteSettings.h"
#include "game/flow/SceneController.h"
#include "game/services/AdManager.h"
#include "game/services/AdPlaceholders.h"
#include "game/services/RemoteData.h"
#include "tests/game/LoopFixture.h"

using namespace engine;
using looptest::LoopTest;
using namespace Tintwell::Managers;
using namespace Tintwell::UI;

namespace {

class Ads : public LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        Write("build.json", R"({"scenes": ["scenes/Boot.json", "scenes/Next.json"]})");
        Write("scenes/Boot.json", R"({"objects": [
          {"id": 1, "name": "Ads", "components": [{"type": "AdManager"}]},
          {"id": 2, "name": "Screens", "components": [
             {"type": "FakeInterstitial", "parent": 3},
             {"type": "FakeRewarded", "fakeRewardedParent": 4},
             {"type": "UIBannerManager", "bannerImage1": 5, "bannerImage2": 6}]},
          {"id": 3, "name": "Interstitial", "active": false, "parent": 2},
          {"id": 4, "name": "Rewarded", "active": false, "parent": 2},
          {"id": 5, "name": "Banner1", "active": false, "parent": 2},
          {"id": 6, "name": "Banner2", "active": false, "parent": 2}]})");
        Write("scenes/Next.json", R"({"objects": []})");
        std::string error;
        ASSERT_TRUE(RemoteSettings::LoadText(R"({"adAppKey": "123456789"})", "test"));
        ASSERT_TRUE(SceneManager::LoadBuildList(root.string(), &error)) << error;
        ASSERT_TRUE(SceneManager::LoadScene(0));
        Frame();
        ads = AdManager::instance;
        ASSERT_NE(ads, nullptr);
        ASSERT_NE(FakeInterstitial::instance, nullptr);
        interstitial = FakeInterstitial::instance->parent;
    }
    AdManager* ads = nullptr;
    GameObject* interstitial = nullptr;
};

}  // namespace

TEST_F(Ads, TheCountDownHoldsInterstitialsBackForTheRemoteTimeOfScaledPlay) {
    EXPECT_EQ(ads->appKey(), "123456789") << "the key comes from the settings";
    RemoteData::InterstitialTime = 30;
    RemoteData::FirstInterstitialLevel = 1;
    SceneController::InitiateThisClass();  // shown level 1 on a fresh install

    ads->ShowInterstitial();  // the first request of a run passes: the count-down starts at 0
    EXPECT_TRUE(interstitial->activeSelf());
    FakeInterstitial::instance->Close();
    EXPECT_FALSE(interstitial->activeSelf());
    EXPECT_FLOAT_EQ(ads->interstitialCountdown(), 30.0f);

    // A paused game holds the count-down; 29.5 s of play still hold requests back.
    Time::timeScale = 0;
    Frames(10, 1.0f);
    Time::timeScale = 1;
    EXPECT_FLOAT_EQ(ads->interstitialCountdown(), 30.0f);
    Frames(59, 0.5f);
    ads->ShowInterstitial();
    EXPECT_FALSE(interstitial->activeSelf());
    // The manager outlives the scene; at exactly 0 the gate opens.
    ASSERT_TRUE(SceneManager::LoadScene(1));
    Frame(0.5f);
    EXPECT_EQ(AdManager::instance, ads);
    EXPECT_EQ(FakeInterstitial::instance, nullptr) << "the placeholder panel went with its scene";
    ads->ShowInterstitial();
    EXPECT_FLOAT_EQ(ads->interstitialCountdown(), 30.0f) << "past the gate it restarts";
}

TEST_F(Ads, LevelRuleRewardedOutcomesAndBanners) {
    // Before the first interstitial level nothing shows, unless the remote switch says at once.
    RemoteData::FirstInterstitialLevel = 3;
    SceneController::InitiateThisClass();
    ads->ShowInterstitial();
    EXPECT_FALSE(interstitial->activeSelf());
    RemoteData::ShowInterInstantly = true;
    ads->ShowInterstitial();
    EXPECT_TRUE(interstitial->activeSelf());

    // No network: rewarded ads are unavailable. The placeholder's buttons close the panel, run
    // the matching action, then report; a watched ad restarts the count-down, a skipped one not.
    EXPECT_FALSE(
        ads->ShowRewarded([] {}, [] {}, RewardImpressionType::rw_shop_wax_claim_impression));
    FakeRewarded* rewarded = FakeRewarded::instance;
    rewarded->rewardedCallback = [this](FakeRewardedCallback r) {
        ads->FakeRewardedAdResultCallback(r);
    };
    RemoteData::InterstitialTime = 45;
    int watched = 0, skipped = 0;
    Frames(100, 1.0f);  // the count-down is long past zero
    rewarded->ActivateFakeRewardedScreen([&] { ++watched; }, [&] { ++skipped; });
    EXPECT_TRUE(rewarded->fakeRewardedParent->activeSelf());
    rewarded->SkippedButton();
    EXPECT_FALSE(rewarded->fakeRewardedParent->activeSelf());
    EXPECT_EQ(skipped, 1);
    EXPECT_LT(ads->interstitialCountdown(), 0.0f);
    rewarded->ActivateFakeRewardedScreen([&] { ++watched; }, [&] { ++skipped; });
    rewarded->WatchedButton();
    rewarded->WatchedButton();  // a second press of a closed panel rewards nothing more
    EXPECT_EQ(watched, 1);
    EXPECT_FLOAT_EQ(ads->interstitialCountdown(), 45.0f);

    ads->OnLoadBanner();
    EXPECT_TRUE(UIBannerManager::instance->bannerImage1->activeSelf());
    EXPECT_TRUE(UIBannerManager::instance->bannerImage2->activeSelf());
    UIBannerManager::instance->CloseBannerImages();
    EXPECT_FALSE(UIBannerManager::instance->bannerImage1->activeSelf());
}
