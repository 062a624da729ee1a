#include "game/economy/MoneyPresenter.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/text/NumberFormat.h"
#include "game/economy/CoinManager.h"

namespace Tintwell::UI {

void MoneyPresenter::Awake() {
    _coinManager = engine::FindFirst<CoinManager>();
}

void MoneyPresenter::OnEnable() {
    // A scene without a wallet is an authoring fault; the label then keeps its authored text.
    if (!_coinManager) return;
    _coinManager->OnMoneySpend.Add(this, &MoneyPresenter::UpdateUI);
    _coinManager->OnMoneyTaken.Add(this, &MoneyPresenter::UpdateUI);
}

void MoneyPresenter::Start() {
    UpdateUI();
}

void MoneyPresenter::OnDisable() {
    if (!_coinManager) return;
    _coinManager->OnMoneySpend.Remove(this, &MoneyPresenter::UpdateUI);
    _coinManager->OnMoneyTaken.Remove(this, &MoneyPresenter::UpdateUI);
}

void MoneyPresenter::UpdateUI() {
    if (!_coinManager || !moneyText) return;
    // Built by appending: GCC 12 warns (falsely) on "$" + string in release builds.
    std::string label = "$";
    label += engine::FormatDecimal(_coinManager->TotalCoins());
    moneyText->SetText(label);
}

}  // namespace Tintwell::UI
