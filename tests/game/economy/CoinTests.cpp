// The wallet on a real SQLite store: the balance survives a restart, spending refuses what the
// balance does not hold, and sums saturate at the 32-bit limits instead of wrapping.
#include <limits>

#include "engine/core/Object.h"
#include "engine/prefs/Prefs.h"
#include "game/economy/CoinManager.h"
#include "game/flow/GameManager.h"
#include "tests/game/LoopFixture.h"

using namespace engine;
using looptest::LoopTest;
using Tintwell::Managers::GameManager;

namespace {

class CoinTest : public LoopTest {
protected:
    Tintwell::CoinManager* NewWallet() {
        auto* w = GameObject::Create("Wallet")->AddComponent<Tintwell::CoinManager>();
        w->OnMoneyTaken.AddFunctor(this, [this] { ++taken; });
        w->OnMoneySpend.AddFunctor(this, [this] { ++spent; });
        return w;
    }
    int taken = 0;
    int spent = 0;
};

}  // namespace

TEST_F(CoinTest, BalanceIsStoredAtOnceAndReadBackAfterARestart) {
    Tintwell::CoinManager* w = NewWallet();
    EXPECT_EQ(w->TotalCoins(), 0);  // first launch
    w->TakeCoin(87);
    EXPECT_EQ(taken, 1);
    EXPECT_TRUE(w->SpendCoin(7));
    EXPECT_EQ(spent, 1);

    Restart();
    EXPECT_EQ(Prefs::GetInt("coin", -1), 80);
    DestroyImmediate(w->gameObject());
    EXPECT_EQ(NewWallet()->TotalCoins(), 80);
}

TEST_F(CoinTest, SpendingAcceptsWhatTheBalanceHoldsAndRefusesMore) {
    struct Case {
        int32_t balance, price;
        bool accepted;
        int32_t after;
    };
    const Case cases[] = {
        {9, 10, false, 9},
        {10, 10, true, 0},
        {0, 0, true, 0},  // a free purchase still notifies the displays
        {std::numeric_limits<int32_t>::min() + 1, 5, false,
         std::numeric_limits<int32_t>::min() + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.balance << " - " << c.price);
        Prefs::SetInt("coin", c.balance);
        Tintwell::CoinManager* w = NewWallet();
        Prefs::DeleteKey("coin");
        spent = 0;
        EXPECT_EQ(w->SpendCoin(c.price), c.accepted);
        EXPECT_EQ(w->TotalCoins(), c.after);
        EXPECT_EQ(spent, c.accepted ? 1 : 0);
        EXPECT_EQ(Prefs::HasKey("coin"), c.accepted);  // a refusal stores nothing
        DestroyImmediate(w->gameObject());
    }
}

TEST_F(CoinTest, SumsSaturateAtThe32BitLimits) {
    constexpr int32_t Max = std::numeric_limits<int32_t>::max();
    constexpr int32_t Min = std::numeric_limits<int32_t>::min();
    Prefs::SetInt("coin", Max - 5);
    Tintwell::CoinManager* w = NewWallet();
    w->TakeCoin(10);
    EXPECT_EQ(w->TotalCoins(), Max);
    EXPECT_EQ(Prefs::GetInt("coin"), Max);
    w->TakeCoin(Max);
    EXPECT_EQ(w->TotalCoins(), Max);
    // A negative price would add coins; past the top it stays at the top too.
    EXPECT_TRUE(w->SpendCoin(-3));
    EXPECT_EQ(w->TotalCoins(), Max);
    w->TakeCoin(Min);
    w->TakeCoin(Min);
    EXPECT_EQ(w->TotalCoins(), Min);
}

TEST_F(CoinTest, AWinStoresTheBalanceOnlyWhileTheWalletIsEnabled) {
    Tintwell::CoinManager* w = NewWallet();
    w->TakeCoin(12);
    Prefs::DeleteKey("coin");
    GameManager::GameSuccess();
    EXPECT_EQ(Prefs::GetInt("coin", -1), 12);

    Prefs::DeleteKey("coin");
    w->SetEnabled(false);
    GameManager::GameSuccess();
    EXPECT_FALSE(Prefs::HasKey("coin"));
}
