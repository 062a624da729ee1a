/*
 * Hands the coin economy's five component classes to the engine's Registry, one call per class.
 */
#include "game/economy/EconomyTypes.h"

#include "engine/assets/Registry.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/AudioAsset.h"
#include "game/economy/CoinBurst.h"
#include "game/economy/CoinManager.h"
#include "game/economy/CoinTween.h"
#include "game/economy/EarningsPresenter.h"
#include "game/economy/MoneyPresenter.h"

namespace Tintwell {

// A new component of this folder needs both its header included above and a line here.
void RegisterEconomyTypes() {
    using engine::Registry;
    Registry::AddComponent<CoinManager>();
    Registry::AddComponent<Tintwell::UI::MoneyPresenter>();
    Registry::AddComponent<Tintwell::UI::EarningsPresenter>();
    Registry::AddComponent<CoinTween>();
    Registry::AddComponent<CoinBurst>();
}

}  // namespace Tintwell
