/*
 * Keeps the balance in memory and writes it to the preferences. Awake reads the stored value, 0
 * when there is none; a change updates the balance, raises its event and then saves, so listeners
 * already read the new total.
 */
#include "game/economy/CoinManager.h"

#include <limits>

#include "engine/prefs/Prefs.h"
#include "game/flow/GameManager.h"

namespace Tintwell {

using Tintwell::Managers::GameManager;

namespace {

// Adds in 64 bits and then clamps: 2147483647 + 1 stays 2147483647.
int32_t SaturatingAdd(int32_t a, int64_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

}  // namespace

void CoinManager::Awake() {
    totalCoins = LoadCoin();
}

void CoinManager::OnEnable() {
    GameManager::onLevelSuccess.Add(this, &CoinManager::SaveCoin);
}

void CoinManager::OnDisable() {
    GameManager::onLevelSuccess.Remove(this, &CoinManager::SaveCoin);
}

void CoinManager::TakeCoin(int32_t amount) {
    totalCoins = SaturatingAdd(totalCoins, amount);
    _takenSinceLoad = SaturatingAdd(_takenSinceLoad, amount);
    OnMoneyTaken.Invoke();
    SaveCoin();
}

bool CoinManager::SpendCoin(int32_t amount) {
    if (totalCoins < amount) return false;
    // Widened before negating, because the lowest 32-bit value has no positive counterpart in 32
    // bits.
    totalCoins = SaturatingAdd(totalCoins, -static_cast<int64_t>(amount));
    OnMoneySpend.Invoke();
    SaveCoin();
    return true;
}

int32_t CoinManager::LoadCoin() const {
    return engine::Prefs::GetInt(COIN_KEY, 0);
}

void CoinManager::SaveCoin() {
    engine::Prefs::SetInt(COIN_KEY, totalCoins);
}

}  // namespace Tintwell
