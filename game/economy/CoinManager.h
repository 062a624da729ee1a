// The player's coin wallet: one balance, stored under "coin" after every change and again on a
// win. Each level scene holds one; the board controller pays into it, shop buttons spend from
// it, and the coin displays listen to its two events.
#pragma once

#include <cstdint>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"

namespace Tintwell {

class CoinManager : public engine::Component {
public:
    engine::CallbackList<> OnMoneyTaken;  // raised after coins were added
    engine::CallbackList<> OnMoneySpend;  // raised after coins were spent
    static constexpr const char* COIN_KEY = "coin";

    int32_t TotalCoins() const { return totalCoins; }
    // Coins taken since this level was loaded: what the level has paid so far.
    int32_t TakenSinceLoad() const { return _takenSinceLoad; }

    // Adds `amount`; a sum past the 32-bit range stays at the range's end instead of wrapping.
    void TakeCoin(int32_t amount);
    // Spends `amount` when the balance holds it (a price equal to the balance leaves 0);
    // otherwise changes nothing and returns false.
    bool SpendCoin(int32_t amount);

    template <class F>
    void Fields(F&) {}

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int32_t _takenSinceLoad = 0;
    int32_t LoadCoin() const;
    void SaveCoin();

    int32_t totalCoins = 0;
};

}  // namespace Tintwell
