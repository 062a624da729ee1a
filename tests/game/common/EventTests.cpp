// Event channels and the level lifecycle events: what listeners see when they register twice,
// remove themselves or others during a raise, and the order of GameSuccess and GameFail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Statics.h"
#include "game/GameTypes.h"
#include "game/common/GameEvent.h"
#include "game/common/GameEventChannels.h"
#include "game/flow/GameManager.h"
#include "tests/game/GameFixture.h"

using Tintwell::Managers::GameManager;

namespace {

// Every instance writes into one log owned by the test, so a single vector shows the order of
// calls across several listeners. The channel pointer is used only by OnIntRemoveSelf, which
// dereferences it unchecked, so set it before registering that method.
struct Listener {
    std::vector<std::string>* log;
    std::string name;
    Tintwell::GameEventInt* channel = nullptr;
    void OnInt(int v) { log->push_back(name + ":" + std::to_string(v)); }
    void OnIntRemoveSelf(int v) {
        OnInt(v);
        // Runs while the channel is still inside Raise. The entry is matched by object and method
        // together, so this must name the same pair that was added.
        channel->RemoveListener(this, &Listener::OnIntRemoveSelf);
    }
    void OnText(const std::string& s) { log->push_back(name + ":" + s); }
    void OnEvent() { log->push_back(name); }
};

TEST(EventChannel, DuplicatesSelfRemovalAndEmptyRaise) {
    Tintwell::GameEventInt channel;
    channel.Raise(1);  // no listener: nothing happens

    std::vector<std::string> log;
    Listener a{&log, "a", &channel};
    Listener b{&log, "b", &channel};
    channel.AddListener(&a, &Listener::OnInt);
    channel.AddListener(&a, &Listener::OnInt);
    channel.AddListener(&b, &Listener::OnIntRemoveSelf);
    channel.Raise(2);
    // Calls follow registration order, and a is called once per entry. b still shows up because it
    // logs before removing itself.
    EXPECT_EQ(log, (std::vector<std::string>{"a:2", "a:2", "b:2"}));

    // One removal takes one of the two entries; b removed itself during the last raise.
    log.clear();
    // The list now holds a, a; taking one away leaves a single entry, so the next raise logs "a:3"
    // once.
    channel.RemoveListener(&a, &Listener::OnInt);
    channel.Raise(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a:3"}));

    // Removing what is not there changes nothing.
    channel.RemoveListener(&b, &Listener::OnInt);
    // b was registered only with OnIntRemoveSelf, so the pair b and OnInt matches no entry and the
    // count stays at a's remaining one.
    EXPECT_EQ(channel.ListenerCount(), 1);
}

TEST(EventChannel, PayloadsByReferenceAndParameterless) {
    std::vector<std::string> log;
    Listener a{&log, "a"};
    Tintwell::GameEventString text;
    text.AddListener(&a, &Listener::OnText);
    text.Raise("hello");
    Tintwell::GameEvent plain;
    plain.AddListener(&a, &Listener::OnEvent);
    int lambdaCalls = 0;
    // A lambda has no method pointer to be matched by, so the address of the counter serves as its
    // key for the later removal.
    plain.AddListener(&lambdaCalls, [&] { ++lambdaCalls; });
    plain.Raise();
    plain.RemoveListener(&lambdaCalls);
    plain.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"a:hello", "a", "a"}));
    EXPECT_EQ(lambdaCalls, 1);
}

class ChannelAssetTest : public gametest::ContentTest {};

TEST_F(ChannelAssetTest, ChannelsLoadAsSharedAssetsWithEmptyLists) {
    Write("assets/channels/SoftMatchCount.json", R"({"type": "GameEventInt"})");
    Write("assets/channels/Wrong.json", R"({"type": "GameEventInt", "listeners": []})");
    auto* first = engine::AssetDatabase::Load<Tintwell::GameEventInt>("assets/channels/SoftMatchCount.json");
    auto* again = engine::AssetDatabase::Load<Tintwell::GameEventInt>("assets/channels/SoftMatchCount.json");
    // Loading one path twice yields the same object, so everything that refers to the channel
    // shares one listener list.
    EXPECT_EQ(first, again);
    EXPECT_EQ(first->ListenerCount(), 0);
    // The file declares GameEventInt, so asking for it as another channel type throws instead of
    // returning null.
    EXPECT_THROW(engine::AssetDatabase::Load<Tintwell::GameEventBool>("assets/channels/SoftMatchCount.json"),
                 engine::LoadError);
    try {
        engine::AssetDatabase::Load("assets/channels/Wrong.json");
        FAIL() << "an unknown field must be refused";
    } catch (const engine::LoadError& e) {
        // The message has to name the offending field, so that a bad asset can be traced.
        EXPECT_NE(std::string(e.what()).find("listeners"), std::string::npos) << e.what();
    }
}

// The GameManager events are static and hold pointers to listeners on a test's stack. Resetting on
// both sides keeps one test's entries from being called in another.
class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Statics::ResetAll(); }
    void TearDown() override { engine::Statics::ResetAll(); }
};

// Free functions carry no object, so they reach the running test's log through this pointer. It
// must be set before an event that calls them is raised.
std::vector<std::string>* g_log = nullptr;
void AnalyticsCompleted() {
    g_log->push_back("analytics-success");
}
void AnalyticsFailed() {
    g_log->push_back("analytics-fail");
}

// A subscriber that, like a panel hiding another object, unsubscribes a later listener.
struct Hider {
    Listener* victim;
    void OnSuccess() {
        g_log->push_back("hider");
        GameManager::onLevelSuccess.Remove(victim, &Listener::OnEvent);
    }
};

TEST_F(GameManagerTest, SuccessAndFailOrderWithSnapshotRaises) {
    std::vector<std::string> log;
    g_log = &log;
    Listener over{&log, "over"};
    Listener later{&log, "later"};
    Listener lose{&log, "lose-panel"};
    Hider hider{&later};
    GameManager::onLevelSuccess.Add(&AnalyticsCompleted);
    GameManager::onLevelFail.Add(&AnalyticsFailed);
    GameManager::onLevelOver.Add(&over, &Listener::OnEvent);
    GameManager::onLevelSuccess.Add(&hider, &Hider::OnSuccess);
    GameManager::onLevelSuccess.Add(&later, &Listener::OnEvent);
    GameManager::onLevelFail.Add(&lose, &Listener::OnEvent);

    GameManager::GameSuccess();
    // "over" comes first although it was registered after the analytics function, because
    // GameSuccess raises onLevelOver before onLevelSuccess. "later" is still called although hider
    // has just removed it: a raise works on the list as it stood at the start.
    EXPECT_EQ(log, (std::vector<std::string>{"over", "analytics-success", "hider", "later"}));
    log.clear();
    GameManager::GameSuccess();  // the later listener is gone from the next raise on
    EXPECT_EQ(log, (std::vector<std::string>{"over", "analytics-success", "hider"}));
    log.clear();
    GameManager::GameFail();
    // The single onLevelOver registration serves both outcomes, and the success listeners stay
    // silent here.
    EXPECT_EQ(log, (std::vector<std::string>{"over", "analytics-fail", "lose-panel"}));
    log.clear();
    GameManager::GameStart();  // nobody listens
    EXPECT_TRUE(log.empty());

    // Every test starts from a fresh process state.
    engine::Statics::ResetAll();
    // The listeners are still alive, so an empty log shows that the reset dropped their
    // subscriptions.
    GameManager::GameSuccess();
    EXPECT_TRUE(log.empty());
    g_log = nullptr;
}

}  // namespace
