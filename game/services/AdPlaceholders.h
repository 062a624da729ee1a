// Stand-ins for an ad network's screens in builds without one: a full-screen interstitial panel
// with a close button, a rewarded panel with watched and skipped buttons, and two banner images.
// Scene wiring opens them; their buttons call the handlers below.
#pragma once

#include <functional>

#include "engine/assets/Fields.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "game/services/AdManager.h"

namespace Tintwell::UI {

class FakeInterstitial : public engine::Component {
public:
    static FakeInterstitial* instance;
    static engine::CallbackList<> onFakeInterClosed;
    engine::GameObject* parent = nullptr;  // the panel

    template <class F>
    void Fields(F& f) {
        f("parent", parent, engine::Required);
    }

    void ActivateFakeInterstitialScreen();
    void Close();  // the close button's handler

    static void Reset();

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override;
};

class FakeRewarded : public engine::Component {
public:
    static FakeRewarded* instance;
    std::function<void(Managers::FakeRewardedCallback)> rewardedCallback;
    engine::GameObject* fakeRewardedParent = nullptr;  // the panel

    template <class F>
    void Fields(F& f) {
        f("fakeRewardedParent", fakeRewardedParent, engine::Required);
    }

    void ActivateFakeRewardedScreen(std::function<void()> watchedFunction,
                                    std::function<void()> skippedFunction);
    void WatchedButton();
    void SkippedButton();

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override;

private:
    void Finish(std::function<void()>& action, Managers::FakeRewardedCallback result);
    std::function<void()> _watchedFunction, _skippedFunction;
};

class UIBannerManager : public engine::Component {
public:
    static UIBannerManager* instance;
    engine::GameObject* bannerImage1 = nullptr;
    engine::GameObject* bannerImage2 = nullptr;

    template <class F>
    void Fields(F& f) {
        f("bannerImage1", bannerImage1, engine::Required);
        f("bannerImage2", bannerImage2, engine::Required);
    }

    void ActivateBannerImages();
    void CloseBannerImages();  // the banner's close control

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override;
};

}  // namespace Tintwell::UI
