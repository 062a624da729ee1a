// The counting coin label of the HUD: shows the balance with the locale's thousands separators
// and counts up or down to every new balance. It also keeps a pool of coin images for a fly-in
// burst (AnimateCoins), which no flow of the game starts; authored events may.
#pragma once

#include <cstdint>
#include <deque>

#include "engine/assets/FieldFlags.h"
#include "engine/assets/Fields.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Component.h"
#include "engine/tween/Ease.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Tintwell {

class CoinManager;

class CoinTween : public engine::Component {
public:
    engine::Text* coinText = nullptr;               // shows the balance
    engine::Prefab* coinPrefab = nullptr;           // one coin image, copied into the pool
    engine::RectTransform* targetPos = nullptr;     // where burst coins fly to
    int32_t maxCoins = 0;                           // images in the pool
    std::deque<engine::RectTransform*> coinsQueue;  // idle pooled coins
    float minAnimDuration = 0.5f;                   // shortest flight, s
    float maxAnimDuration = 1.0f;                   // longest flight, s
    engine::Ease easeType = engine::Ease::Unset;    // easing of a flight
    float maxSpread = 0.0f;  // largest random offset from the burst point, per axis

    static constexpr float CountDuration = 0.75f;  // seconds of one count to a new balance

    template <class F>
    void Fields(F& f) {
        f("coinText", coinText, engine::Required);
        f("coinPrefab", coinPrefab);
        f("targetPos", targetPos);
        f("maxCoins", maxCoins, engine::NonNegative);
        f("minAnimDuration", minAnimDuration, engine::NonNegative);
        f("maxAnimDuration", maxAnimDuration, engine::NonNegative);
        f("easeType", easeType);
        f("maxSpread", maxSpread, engine::NonNegative);
    }

    // Shows the current balance at once.
    void SetCoin();
    // Five coins from the pool (fewer when it runs dry) fly from the world point `coinPos` to
    // targetPos; then the label counts to the balance.
    void AnimateCoins(engine::Vector2 coinPos);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void PrepareCoins();
    void CounterCoins();

    int32_t _coins = 0;
    CoinManager* coinManager = nullptr;
};

}  // namespace Tintwell
