// One shop item's price ladder: a base price, a cap and a rise per purchase, with the number of
// purchases (the level) kept in the preferences under the ladder's own key. Plain object; the
// three ladders of the game live in EconomyManager and the shop buttons read and advance them.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/CallbackList.h"

namespace Tintwell {

class EconomyData {
public:
    // Reads the stored level (0 when the key is missing).
    EconomyData(std::string dataKey, int32_t baseMoney, int32_t maxMoney, float increaseAmount);

    // The price of the next purchase: increaseAmount x level + baseMoney, rounded half to even,
    // never above maxMoney. Once a computed price has reached the cap the cap is reported
    // without computing again.
    int32_t RequiredMoneyToNextLevel() { return GetRequiredMoney(); }
    // One more purchase: the level grows by one and is stored at once.
    void IncreaseLevel();
    // Back to level 0 (stored), and the cap is forgotten so the price is computed again.
    void ResetEconomy();

    const std::string& DataKey() const { return dataKey; }
    int32_t CurrentLevel() const { return currentLevel; }

private:
    // v rounded to the nearest integer (a half to the even neighbour), then limited to
    // `maxMoney` and to the 32-bit range.
    static int32_t RoundedPrice(float v, int32_t maxMoney);
    int32_t GetRequiredMoney();
    void Save();
    int32_t Load() const;

    engine::CallbackList<> onLevelIncreased;  // raised after each level change; no subscribers
    std::string dataKey;
    int32_t baseMoney;
    int32_t maxMoney;
    float increaseAmount;
    int32_t currentRequiredMoney = 0;
    int32_t currentLevel = 0;
};

}  // namespace Tintwell
