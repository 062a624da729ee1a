#include "game/economy/MoneyPresenter.h"

#include "engine/core/Scene.h"
#include "engine/text/StringTable.h"
#include "game/economy/CoinManager.h"

namespace Tintwell::UI {

void MoneyPresenter::Awake() {
    _coinManager = engine::FindFirst<CoinManager>();
}

void MoneyPresenter::OnEnable() {
    // A scene without a wallet is an authoring fault; the label then keeps its authored text.
    engine::StringTable::LanguageChanged().Add(this, &MoneyPresenter::UpdateUI);
    if (!_coinManager) return;
    _coinManager->OnMoneySpend.Add(this, &MoneyPresenter::UpdateUI);
    _coinManager->OnMoneyTaken.Add(this, &MoneyPresenter::UpdateUI);
}

void MoneyPresenter::Start() {
    UpdateUI();
}

void MoneyPresenter::OnDisable() {
    engine::StringTable::LanguageChanged().Remove(this, &MoneyPresenter::UpdateUI);
    if (!_coinManager) return;
    _coinManager->OnMoneySpend.Remove(this, &MoneyPresenter::UpdateUI);
    _coinManager->OnMoneyTaken.Remove(this, &MoneyPresenter::UpdateUI);
}

void MoneyPresenter::UpdateUI() {
    if (!_coinManager || !moneyText) return;
    engine::StringTable::Format(LabelKey, _coinManager->TotalCoins(), _label);
    moneyText->SetText(_label);
}

}  // namespace Tintwell::UI
