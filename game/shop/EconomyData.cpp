#include "game/shop/EconomyData.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace Tintwell {

EconomyData::EconomyData(std::string dataKey_, int32_t baseMoney_, int32_t maxMoney_,
                         float increaseAmount_)
    : dataKey(std::move(dataKey_)),
      baseMoney(baseMoney_),
      maxMoney(maxMoney_),
      increaseAmount(increaseAmount_) {
    currentLevel = Load();
    currentRequiredMoney = 0;
}

int32_t EconomyData::RoundedPrice(float v, int32_t maxMoney) {
    // nearbyint rounds in the current mode, which the game never changes from to-nearest-even.
    const double rounded = std::nearbyint(static_cast<double>(v));
    // Compared in double before converting: a price past the 32-bit range (or NaN) must not
    // reach the integer conversion.
    if (!(rounded < static_cast<double>(maxMoney))) return maxMoney;
    if (rounded < static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
}

int32_t EconomyData::GetRequiredMoney() {
    if (currentRequiredMoney >= maxMoney) return maxMoney;
    // Float arithmetic, multiply then add, as the ladder has always priced.
    const float rise = increaseAmount * static_cast<float>(currentLevel);
    const float v = rise + static_cast<float>(baseMoney);
    currentRequiredMoney = RoundedPrice(v, maxMoney);
    return currentRequiredMoney;
}

void EconomyData::IncreaseLevel() {
    // A level at the top of the range stays there rather than wrapping to a negative price.
    if (currentLevel < std::numeric_limits<int32_t>::max()) ++currentLevel;
    onLevelIncreased.Invoke();
    Save();
}

void EconomyData::ResetEconomy() {
    currentRequiredMoney = 0;
    currentLevel = 0;
    onLevelIncreased.Invoke();
    Save();
}

void EconomyData::Save() {
    engine::Prefs::SetInt(dataKey, currentLevel);
}

int32_t EconomyData::Load() const {
    const int32_t stored = engine::Prefs::GetInt(dataKey, 0);
    // Purchases are counted from 0 up; a negative count can only come from a damaged store and
    // would make a negative price, which spending would turn into free coins.
    if (stored < 0) {
        engine::Log::Warning(
            "tintwell: preference '%s' holds %d purchases; a count below 0 is not "
            "possible, so 0 is used",
            dataKey.c_str(), stored);
        return 0;
    }
    return stored;
}

}  // namespace Tintwell
