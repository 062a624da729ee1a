#include "game/shop/PurchasableButton.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/text/NumberFormat.h"
#include "game/economy/CoinManager.h"
#include "game/shop/EconomyData.h"

namespace Tintwell::UI {

void PurchasableButton::Awake() {
    _coinManager = engine::FindFirst<CoinManager>();
    _economyData = &GetEconomyData();
}

void PurchasableButton::OnEnable() {
    if (button) {
        // Buy is virtual: the press runs the item's own purchase. The tutorial hears of the
        // press after the purchase, so it sees the new price and balance.
        button->onClick.Add(this, &PurchasableButton::Buy);
        if (isTutorialLevel)
            button->onClick.Add(this, &PurchasableButton::PurchasableButtonClicked);
    }
    ListenToWallet(true);
}

void PurchasableButton::OnDisable() {
    if (button) {
        button->onClick.Remove(this, &PurchasableButton::Buy);
        if (isTutorialLevel)
            button->onClick.Remove(this, &PurchasableButton::PurchasableButtonClicked);
    }
    ListenToWallet(false);
}

void PurchasableButton::ListenToWallet(bool listen) {
    // A scene without a wallet is an authoring fault; the button then never becomes pressable.
    if (!_coinManager) return;
    if (listen) {
        _coinManager->OnMoneyTaken.Add(this, &PurchasableButton::HandleInteractable);
        _coinManager->OnMoneySpend.Add(this, &PurchasableButton::HandleInteractable);
    } else {
        _coinManager->OnMoneyTaken.Remove(this, &PurchasableButton::HandleInteractable);
        _coinManager->OnMoneySpend.Remove(this, &PurchasableButton::HandleInteractable);
    }
}

void PurchasableButton::Start() {
    HandleInteractable();
    UpdatePriceText();
}

void PurchasableButton::HandleInteractable() {
    if (button) button->SetInteractable(CheckPurchasable());
}

bool PurchasableButton::CheckPurchasable() {
    if (!_coinManager || !_economyData) return false;
    return _coinManager->TotalCoins() >= _economyData->RequiredMoneyToNextLevel();
}

void PurchasableButton::UpdatePriceText() {
    if (!priceText || !_economyData) return;
    std::string label = "$";
    label += engine::FormatDecimal(_economyData->RequiredMoneyToNextLevel());
    priceText->SetText(label);
}

bool PurchasableButton::Purchase() {
    if (!CheckPurchasable()) return false;
    const int32_t price = _economyData->RequiredMoneyToNextLevel();
    // Spending refreshes every shop button through the wallet's event, this one still at its
    // old price; the refresh below shows the new one.
    if (!_coinManager->SpendCoin(price)) return false;
    _economyData->IncreaseLevel();
    HandleInteractable();
    UpdatePriceText();
    return true;
}

void PurchasableButton::Buy() {
    Purchase();
}

void PurchasableButton::PurchasableButtonClicked() {
    onPurchasableButtonClicked.Invoke();
}

}  // namespace Tintwell::UI
