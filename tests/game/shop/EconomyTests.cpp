// Price ladders on a real preferences file: prices by level, the cap, rounding, the stored
// level, and the game's three ladders shared for the run.
#include <limits>
#include <optional>

#include "engine/prefs/Prefs.h"
#include "game/shop/EconomyData.h"
#include "game/shop/EconomyManager.h"
#include "tests/game/LoopFixture.h"

using engine::Prefs;
using Tintwell::Managers::EconomyManager;

namespace {
class PriceLadder : public looptest::LoopTest {};
}  // namespace

TEST_F(PriceLadder, LadderPricesFollowTheStoredLevelUpToTheCap) {
    constexpr int32_t Max = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* what;
        int32_t base, cap;
        float increase;
        std::optional<int> stored;  // none: key missing
        int32_t price;
    };
    const Case cases[] = {
        {"reset ladder, nothing stored", 0, 0, 0.0f, std::nullopt, 0},
        {"reset ladder after purchases", 0, 0, 0.0f, 12, 0},
        {"re-roll, nothing stored", 0, 50000, 10.0f, std::nullopt, 0},
        {"re-roll at 7", 0, 50000, 10.0f, 7, 70},
        {"re-roll just under the cap", 0, 50000, 10.0f, 4999, 49990},
        {"re-roll at the cap", 0, 50000, 10.0f, 5000, 50000},
        {"re-roll stored far past the cap", 0, 50000, 10.0f, 7000, 50000},
        {"rainbow at 3", 0, 50000, 100.0f, 3, 300},
        {"base price added", 25, 1000, 5.0f, 2, 35},
        {"2.5 rounds to the even 2", 0, 100, 2.5f, 1, 2},
        {"7.5 rounds to the even 8", 0, 100, 2.5f, 3, 8},
        {"12.5 rounds to the even 12", 0, 100, 2.5f, 5, 12},
        // Far past the 32-bit range: capped before any integer conversion.
        {"level at the top of the range", 0, Max, 100.0f, Max, Max},
        // A damaged store cannot make a negative price (it would pay out coins).
        {"negative stored level", 0, 50000, 100.0f, -40, 0},
        {"stored level -1", 0, 50000, 10.0f, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prefs::DeleteAll();
        if (c.stored) Prefs::SetInt("Ladder", *c.stored);
        Tintwell::EconomyData ladder("Ladder", c.base, c.cap, c.increase);
        EXPECT_EQ(ladder.RequiredMoneyToNextLevel(), c.price);
        EXPECT_EQ(ladder.RequiredMoneyToNextLevel(), c.price);  // asking again changes nothing
    }
}

TEST_F(PriceLadder, EachPurchaseRaisesThePriceAndIsStoredAtOnce) {
    Tintwell::EconomyData rainbow("Rainbow", 0, 50000, 100.0f);
    EXPECT_EQ(rainbow.RequiredMoneyToNextLevel(), 0);  // the first one is free
    for (int i = 0; i < 3; ++i) rainbow.IncreaseLevel();
    EXPECT_EQ(rainbow.RequiredMoneyToNextLevel(), 300);
    Restart();  // what a new process reads
    EXPECT_EQ(Prefs::GetInt("Rainbow", -1), 3);
    EXPECT_EQ(Tintwell::EconomyData("Rainbow", 0, 50000, 100.0f).RequiredMoneyToNextLevel(), 300);

    // The free reset still counts its purchases.
    Tintwell::EconomyData reset("ResetShape", 0, 0, 0.0f);
    reset.IncreaseLevel();
    reset.IncreaseLevel();
    EXPECT_EQ(reset.RequiredMoneyToNextLevel(), 0);
    EXPECT_EQ(Prefs::GetInt("ResetShape", -1), 2);

    // A level at the top of the range stays there instead of wrapping below 0.
    Prefs::SetInt("Top", std::numeric_limits<int32_t>::max());
    Tintwell::EconomyData top("Top", 0, 50000, 10.0f);
    top.IncreaseLevel();
    EXPECT_EQ(top.CurrentLevel(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(top.RequiredMoneyToNextLevel(), 50000);
}

TEST_F(PriceLadder, ACappedLadderStaysCappedUntilReset) {
    // Cap 25 at 10 a step: level 3 reaches the cap.
    Tintwell::EconomyData ladder("Capped", 5, 25, 10.0f);
    ladder.IncreaseLevel();
    EXPECT_EQ(ladder.RequiredMoneyToNextLevel(), 15);
    ladder.IncreaseLevel();
    ladder.IncreaseLevel();
    EXPECT_EQ(ladder.RequiredMoneyToNextLevel(), 25);
    ladder.IncreaseLevel();
    EXPECT_EQ(ladder.RequiredMoneyToNextLevel(), 25);

    ladder.ResetEconomy();
    EXPECT_EQ(ladder.CurrentLevel(), 0);
    EXPECT_EQ(Prefs::GetInt("Capped", -1), 0);
    EXPECT_EQ(ladder.RequiredMoneyToNextLevel(), 5);  // computed again from the base
    ladder.IncreaseLevel();
    EXPECT_EQ(ladder.RequiredMoneyToNextLevel(), 15);
}

TEST_F(PriceLadder, TheGameLaddersAreCreatedOnceAndReadTheStoreThen) {
    Prefs::SetInt("RerollShape", 4);
    Prefs::SetInt("Rainbow", 2);
    Tintwell::EconomyData& reroll = EconomyManager::RerollShapeEconomyData();
    EXPECT_EQ(EconomyManager::ResetShapeEconomyData().RequiredMoneyToNextLevel(), 0);
    EXPECT_EQ(reroll.RequiredMoneyToNextLevel(), 40);
    EXPECT_EQ(EconomyManager::RainbowEconomyData().RequiredMoneyToNextLevel(), 200);
    EXPECT_EQ(reroll.DataKey(), "RerollShape");
    EXPECT_EQ(EconomyManager::ResetShapeEconomyData().DataKey(), "ResetShape");
    EXPECT_EQ(EconomyManager::RainbowEconomyData().DataKey(), "Rainbow");

    // Later changes of the store are not read again: the ladders live for the run.
    Prefs::SetInt("RerollShape", 100);
    EXPECT_EQ(&EconomyManager::RerollShapeEconomyData(), &reroll);
    EXPECT_EQ(reroll.RequiredMoneyToNextLevel(), 40);

    // A new run reads what the last one stored.
    reroll.IncreaseLevel();
    engine::Statics::ResetAll();
    ASSERT_TRUE(Prefs::OpenFile(DataDir()));
    EXPECT_EQ(EconomyManager::RerollShapeEconomyData().RequiredMoneyToNextLevel(), 50);
}
