#include "game/economy/CoinBurst.h"

#include "game/audio/AudioAsset.h"
#include "game/economy/CoinTween.h"

namespace Tintwell {

void CoinBurst::OnEnable() {
    StartRoutine(Burst());
}

engine::Routine CoinBurst::Burst() {
    co_await engine::WaitForSeconds{delay};
    if (!wallet || !from) co_return;
    // On the overlay canvas the balance's world position is its screen position.
    const engine::Vector3 p = from->position();
    if (sound) sound->Play();
    wallet->AnimateCoins({p.x, p.y});
}

}  // namespace Tintwell
