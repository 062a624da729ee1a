/*
 * Follows the wallet's two events and animates the label from the last balance it was given to the
 * new one. Pooled coins move from the idle queue into flight and return to it when they land.
 * _coins holds the balance the label shows or is counting towards.
 */
#include "game/economy/CoinTween.h"

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/text/NumberFormat.h"
#include "engine/tween/Tweens.h"
#include "game/economy/CoinManager.h"

namespace Tintwell {

void CoinTween::Awake() {
    coinManager = engine::FindFirst<CoinManager>();
}

void CoinTween::OnEnable() {
    if (!coinManager) return;  // no wallet in the scene: the label keeps its authored text
    coinManager->OnMoneyTaken.Add(this, &CoinTween::CounterCoins);
    coinManager->OnMoneySpend.Add(this, &CoinTween::CounterCoins);
}

void CoinTween::OnDisable() {
    if (!coinManager) return;
    coinManager->OnMoneyTaken.Remove(this, &CoinTween::CounterCoins);
    coinManager->OnMoneySpend.Remove(this, &CoinTween::CounterCoins);
}

// The first balance is read here and not in Awake, because the wallet loads its own balance in its
// Awake.
void CoinTween::Start() {
    PrepareCoins();
    SetCoin();
}

void CoinTween::PrepareCoins() {
    if (!coinPrefab) return;
    for (int32_t i = 0; i < maxCoins; ++i) {
        engine::GameObject* coin = engine::Instantiate(coinPrefab, transform());
        auto* rect = dynamic_cast<engine::RectTransform*>(coin->transform());
        coin->SetActive(false);
        // A template without a rectangle is no user-interface coin; it stays out of the pool.
        if (rect) coinsQueue.push_back(rect);
    }
}

void CoinTween::SetCoin() {
    if (!coinManager || !coinText) return;
    _coins = coinManager->TotalCoins();
    coinText->SetText(engine::FormatN0(_coins));
}

// With _coins at 100 and a new balance of 150 the label counts from 100 to 150, while _coins
// becomes 150 at once; a change to 170 during that count runs from 150 to 170.
void CoinTween::CounterCoins() {
    if (!coinManager || !coinText) return;
    const int32_t from = _coins;
    const int32_t to = coinManager->TotalCoins();
    _coins = to;
    // A second change during a count starts another count from where the first was heading;
    // the first runs out on its own.
    engine::Text* label = coinText;
    engine::Tweens::Counter(
        from, to, CountDuration, [label](const std::string& s) { label->SetText(s); },
        [](int v) { return engine::FormatN0(v); })
        ->SetLink(coinText->gameObject());
}

void CoinTween::AnimateCoins(engine::Vector2 coinPos) {
    for (int i = 0; i < 5; ++i) {
        // A coin in flight is not in the queue, so overlapping bursts share the pool: with 8
        // coins, a second burst during the first gets 3.
        if (coinsQueue.empty()) continue;
        engine::RectTransform* coin = coinsQueue.front();
        coinsQueue.pop_front();
        coin->gameObject()->SetActive(true);
        const float s = engine::Random::Range(0.5f, 1.5f);
        coin->SetLocalScale({s, s, s});
        const float dx = engine::Random::Range(-maxSpread, maxSpread);
        const float dy = engine::Random::Range(-maxSpread, maxSpread);
        coin->SetPosition({coinPos.x + dx, coinPos.y + dy, 0});
        const float duration = engine::Random::Range(minAnimDuration, maxAnimDuration);
        // Without a target the coin stays where it appeared for the whole duration, then goes back
        // to the pool.
        const engine::Vector3 target = targetPos ? targetPos->position() : coin->position();
        engine::Tweens::DOMove(coin, target, duration)->SetEase(easeType)->OnComplete([this, coin] {
            coin->gameObject()->SetActive(false);
            coinsQueue.push_back(coin);
        });
    }
    // Starts as the coins set off, without waiting for them to land. If the balance has not
    // changed since the last count, it runs from that number to itself.
    CounterCoins();
}

}  // namespace Tintwell
