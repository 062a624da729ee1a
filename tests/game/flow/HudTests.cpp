// The HUD's listeners on real widgets and the real tween stage: coin labels, the soft-match bar,
// the bird counter, the level label and the object activators.
#include "engine/assets/AssetDatabase.h"
#include "engine/text/NumberFormat.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/common/GameEventChannels.h"
#include "game/economy/CoinManager.h"
#include "game/economy/CoinTween.h"
#include "game/economy/MoneyPresenter.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelCounterUI.h"
#include "game/flow/ObjectActivatorOnStart.h"
#include "game/flow/ObjectActivatorOnSuccess.h"
#include "game/flow/ObjectActivatorWithButton.h"
#include "game/flow/SceneController.h"
#include "game/targets/BirdCounter.h"
#include "game/targets/LevelProgressionSlider.h"
#include "game/targets/SoftMatchSliderHandler.h"
#include "tests/game/LoopFixture.h"

using namespace engine;
using looptest::LoopTest;
using Tintwell::Managers::GameManager;
using Tintwell::Managers::SceneController;
using namespace Tintwell::UI;

namespace {

Text* Label(const char* name) {
    return GameObject::Create(name)->AddComponent<Text>();
}

// Adds a component to a new object before it is activated, so its fields are set by the time
// Awake and OnEnable run, as the scene loader sets them.
template <class T, class Setup>
T* Authored(const char* name, Setup setup) {
    GameObject* go = GameObject::Create(name);
    go->SetActive(false);
    T* c = go->AddComponent<T>();
    setup(c);
    // Awake and OnEnable run inside this call, so a listener is already subscribed when Authored
    // returns and a test may raise an event without running a frame first.
    go->SetActive(true);
    return c;
}

}  // namespace

// Two labels follow one wallet: the presenter's changes as soon as the balance does, while the
// CoinTween's counts towards it over several frames.
TEST_F(LoopTest, CoinLabelsShowTheBalanceAndCountToEachChange) {
    // The expected "1,234" has the en-US thousands separator, so the locale is fixed here.
    Locale::SetCurrent(Locale::FromName("en-US"));
    // Must come before the wallet is created, which is when the balance is read.
    Prefs::SetInt("coin", 1234);
    auto* wallet = GameObject::Create("Wallet")->AddComponent<Tintwell::CoinManager>();
    Text* plain = Label("Plain");
    Text* counted = Label("Counted");
    auto* presenter = Authored<MoneyPresenter>("Presenter", [&](auto* p) { p->moneyText = plain; });
    Authored<Tintwell::CoinTween>("CoinTween", [&](auto* c) { c->coinText = counted; });
    Frame();
    EXPECT_EQ(plain->text(), "$1234");  // no grouping
    EXPECT_EQ(counted->text(), "1,234");

    wallet->TakeCoin(5);
    // No frame has run since TakeCoin, so the presenter must have written this during the call.
    EXPECT_EQ(plain->text(), "$1239");
    Frame(0.25f);
    const std::string mid = counted->text();
    // Any whole number strictly between 1234 and 1239 will do: the count must be under way but not
    // finished, and the test does not depend on the exact easing or rounding.
    EXPECT_TRUE(mid == "1,235" || mid == "1,236" || mid == "1,237" || mid == "1,238") << mid;
    // Brings the time since the change to 0.75 seconds, by which the count must have arrived.
    Frames(2, 0.25f);
    EXPECT_EQ(counted->text(), "1,239");

    EXPECT_TRUE(wallet->SpendCoin(1239));
    Frames(4, 0.25f);
    EXPECT_EQ(plain->text(), "$0");
    EXPECT_EQ(counted->text(), "0");

    presenter->SetEnabled(false);  // unsubscribed: the label stays
    wallet->TakeCoin(10);
    EXPECT_EQ(plain->text(), "$0");
}

// The queue holds the coins that are free to fly: a burst takes them out and they come back,
// inactive, when their flight ends. The label's count does not depend on them.
TEST_F(LoopTest, CoinBurstFliesOnlyThePooledCoinsAndStillCounts) {
    Write("ui/coin.json", R"({"type": "Prefab", "objects": [{"id": 1, "name": "Coin",
        "transform": {"type": "RectTransform"}, "components": [{"type": "Image"}]}]})");
    auto* coinPrefab = AssetDatabase::Load<Prefab>("ui/coin.json");
    auto* wallet = GameObject::Create("Wallet")->AddComponent<Tintwell::CoinManager>();
    Text* counted = Label("Counted");
    auto* burst = Authored<Tintwell::CoinTween>("CoinTween", [&](Tintwell::CoinTween* c) {
        c->coinText = counted;
        c->coinPrefab = coinPrefab;
        c->maxCoins = 3;
        // Both durations are set so that the frames run below are sure to outlast the longest
        // flight.
        c->minAnimDuration = 0.2f;
        c->maxAnimDuration = 0.4f;
        c->maxSpread = 10;
    });
    Frame();
    // After the first frame the pool holds maxCoins objects, all inactive.
    ASSERT_EQ(burst->coinsQueue.size(), 3u);
    for (RectTransform* coin : burst->coinsQueue) EXPECT_FALSE(coin->gameObject()->activeSelf());

    wallet->TakeCoin(40);  // the counter starts with the change itself
    burst->AnimateCoins({100, 200});
    EXPECT_TRUE(burst->coinsQueue.empty());  // five asked for, three flew
    // Half a second in steps of 0.1, longer than the 0.4 second maximum, so all three coins must
    // be back.
    Frames(5, 0.1f);
    EXPECT_EQ(burst->coinsQueue.size(), 3u);
    for (RectTransform* coin : burst->coinsQueue) EXPECT_FALSE(coin->gameObject()->activeSelf());
    // One second has now passed since the 40 coins were taken, enough for the label to finish
    // counting.
    Frames(5, 0.1f);
    EXPECT_EQ(counted->text(), "40");

    // An empty pool: nothing flies, the label still counts to the balance.
    wallet->TakeCoin(2);
    // Lets the count to 42 and anything it started settle before the pool is emptied, so that no
    // coin returns to the queue afterwards.
    Frames(10, 0.1f);
    burst->coinsQueue.clear();
    wallet->TakeCoin(3);
    burst->AnimateCoins({0, 0});
    Frames(10, 0.1f);
    // 40, 2 and 3 coins were taken, and the last 3 were counted with no coin to fly.
    EXPECT_EQ(counted->text(), "45");
}

// The test raises both channels by hand in the board controller's place. One sets the slider's
// maximum and the other the value, which is tweened and never shown above the maximum.
TEST_F(LoopTest, SoftMatchBarFollowsItsChannelsAndFillsOnTheWin) {
    Tintwell::GameEventInt soft, threshold;
    auto* slider = GameObject::Create("Bar")->AddComponent<Slider>();
    Authored<SoftMatchSliderHandler>("Handler", [&](auto* h) {
        h->slider = slider;
        h->softMatchEvent = &soft;
        h->thresholdEvent = &threshold;
    });
    // What the board controller sends, and what the bar shows after each step.
    struct Step {
        const char* what;
        Tintwell::GameEventInt* channel;
        int value;
        float max, shown;
    };
    // The rows build on each other, so their order matters. For example, the third lowers the
    // maximum to 3 while 3 is shown, and the fourth then raises 5 and still shows 3.
    const Step steps[] = {
        {"first frame: authored threshold", &threshold, 4, 4, 0},
        {"3 soft-matched", &soft, 3, 4, 3},
        {"threshold capped by 3 unsolved birds", &threshold, 3, 3, 3},
        {"more matched than the maximum shows full", &soft, 5, 3, 3},
        {"after a hard match", &soft, 0, 3, 0},
        {"threshold 2.", &threshold, 2, 2, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.channel->Raise(s.value);
        EXPECT_EQ(slider->maxValue(), s.max);  // the maximum changes at once
        // The value moves by a tween, unlike the maximum, so it is read only after 0.2 seconds.
        Frames(2, 0.1f);
        EXPECT_FLOAT_EQ(slider->value(), s.shown);
    }
    // The last row left the bar at 0 with a maximum of 2, so a value of 2 can only come from the
    // win.
    GameManager::GameSuccess();
    Frames(2, 0.1f);
    EXPECT_FLOAT_EQ(slider->value(), 2);
}

TEST_F(LoopTest, BirdCounterKeepsTheCountOfTheFirstFrame) {
    Tintwell::GameEventInt birds;
    Text* label = Label("Count");
    auto* counter = Authored<Tintwell::BirdCounter>("Counter", [&](auto* c) {
        c->birdCountText = label;
        c->onBirdCountChanged = &birds;
    });
    birds.Raise(3);
    EXPECT_EQ(label->text(), "3");
    // Deactivating the counter must take its listener off the channel. The 7 raised next would
    // show on the label if it did not.
    counter->gameObject()->SetActive(false);
    birds.Raise(7);
    EXPECT_EQ(label->text(), "3");
    EXPECT_EQ(birds.ListenerCount(), 0);
}

TEST_F(LoopTest, LevelLabelShowsTheNumberThePlayerSees) {
    SceneController::InitiateThisClass();  // fresh install: number 1
    Text* first = Label("Level");
    Authored<LevelCounterUI>("Counter", [&](auto* c) { c->currentLevelText = first; });
    Frame();
    EXPECT_EQ(first->text(), "关卡 1");

    // Stands for a later launch: the number is stored first, then the controller is reset and
    // initiated again so that it reads 27 from the prefs.
    Prefs::SetInt("fakeLevelKey", 27);
    SceneController::Reset();
    SceneController::InitiateThisClass();
    Text* later = Label("Level");
    Authored<LevelCounterUI>("Counter", [&](auto* c) { c->currentLevelText = later; });
    Frame();
    EXPECT_EQ(later->text(), "关卡 27");
}

TEST_F(LoopTest, ActivatorsShowAndHideOnStartOnTheWinAndOnPresses) {
    auto* stays = Authored<ObjectActivatorOnStart>("Stays", [](auto* a) { a->status = true; });
    auto* hides = Authored<ObjectActivatorOnStart>("Hides", [](auto* a) { a->status = false; });
    // The start activators have done their work once this frame has run.
    Frame();
    EXPECT_TRUE(stays->gameObject()->activeSelf());
    EXPECT_FALSE(hides->gameObject()->activeSelf());

    // The field active is the state the object is given on the win, so this one starts shown and
    // must end hidden.
    auto* hud = Authored<ObjectActivatorOnSuccess>("Hud", [](auto* a) { a->active = false; });
    // Authored activates this object once, so it has subscribed before the next line puts it to
    // sleep. Its active is true, so a subscription left behind would switch it on at the win and
    // fail the test.
    auto* asleep = Authored<ObjectActivatorOnSuccess>("Asleep", [](auto* a) { a->active = true; });
    asleep->gameObject()->SetActive(false);  // not subscribed while inactive
    GameManager::GameSuccess();
    EXPECT_FALSE(hud->gameObject()->activeSelf());
    EXPECT_FALSE(asleep->gameObject()->activeSelf());

    // A panel with a RectTransform, as in scene files.
    Write("ui/panel.json", R"({"type": "Prefab", "objects": [{"id": 1, "name": "Panel",
        "active": false, "transform": {"type": "RectTransform"}}]})");
    GameObject* target = Instantiate(AssetDatabase::Load<Prefab>("ui/panel.json"));
    auto* targetRect = dynamic_cast<RectTransform*>(target->transform());
    ASSERT_NE(targetRect, nullptr);

    // One way to set up the button, with the target's expected state after each of three presses.
    // Without toggle every press sets the same state again; with it the presses alternate.
    struct Case {
        bool toggle, activate;
        bool afterPresses[3];
    };
    const Case cases[] = {
        {false, true, {true, true, true}},
        {false, false, {false, false, false}},
        {true, false, {true, false, true}},
        {true, true, {false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "toggle " << c.toggle << " activate " << c.activate);
        // Starts the target in the opposite of the first expected state, so the first press has to
        // change something. In the third row it starts hidden and goes shown, hidden, shown.
        target->SetActive(!c.afterPresses[0]);
        GameObject* go = GameObject::Create("Close");
        // Kept inactive until the button and the activator are both present and the fields are
        // set, for the same reason as in Authored.
        go->SetActive(false);
        auto* button = go->AddComponent<Button>();
        auto* a = go->AddComponent<ObjectActivatorWithButton>();
        a->rectToManipulate = targetRect;
        a->toggle = c.toggle;
        a->activate = c.activate;
        go->SetActive(true);
        for (bool expected : c.afterPresses) {
            button->Press();
            EXPECT_EQ(target->activeSelf(), expected);
        }
        // The target is shared by all rows, so each row's button and activator are removed before
        // the next row begins.
        DestroyImmediate(go);
    }
}

TEST_F(LoopTest, APunchStartedDuringAnotherRestartsFromScaleOne) {
    auto* bar = Authored<LevelProgressionSlider>("Bar", [](auto*) {});
    Transform* t = bar->transform();
    bar->PunchSlider();
    Frame(0.1f);
    // The rise to 1.2 takes 0.2 seconds. The bound of 1.05 leaves room for the easing while
    // proving that the first punch has moved the bar.
    EXPECT_GT(t->localScale().x, 1.05f);  // halfway up to 1.2
    bar->PunchSlider();  // the first is killed where it stands; the new one starts from 1
    // Read with no frame in between, so the scale must be put back during the call. A punch
    // starting from the scale reached so far would not return to 1 at the end.
    EXPECT_FLOAT_EQ(t->localScale().x, 1.0f);
    Frame(0.2f);
    EXPECT_NEAR(t->localScale().x, 1.2f, 1e-3f);
    // The way down takes another 0.2 seconds, and 0.3 are run.
    Frames(3, 0.1f);  // back down (yoyo), and nothing of the first punch is left
    EXPECT_NEAR(t->localScale().x, 1.0f, 1e-3f);
}
