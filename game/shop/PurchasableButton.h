// Base of the shop bar's buttons: owns the purchase. A button is pressable exactly while the
// wallet holds its item's price; a press spends the price, advances the item's price ladder,
// refreshes the button and (on tutorial levels) tells the button tutorial. Subclasses name
// their ladder and add what the item does.
#pragma once

#include <string>

#include "engine/assets/Fields.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Tintwell {

class CoinManager;
class EconomyData;

}  // namespace Tintwell

namespace Tintwell::UI {

class PurchasableButton : public engine::Component {
public:
    engine::Button* button = nullptr;   // the pressable button; may be absent
    engine::Text* priceText = nullptr;  // shows the price as a coin amount
    bool isTutorialLevel = false;       // a press also raises onPurchasableButtonClicked

    // Raised after a press on a tutorial level, once the purchase is done.
    engine::CallbackList<> onPurchasableButtonClicked;

    template <class F>
    void Fields(F& f) {
        f("button", button);
        f("priceText", priceText);
        f("isTutorialLevel", isTutorialLevel);
    }

    // The item's ladder.
    virtual EconomyData& GetEconomyData() const = 0;

    // Pays for the item and performs it; does nothing while the item is unaffordable.
    virtual void Buy();

    // Interactable exactly while the item is affordable.
    void HandleInteractable();
    // True when the wallet holds the price; false without a wallet in the scene.
    bool CheckPurchasable();
    void UpdatePriceText();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // The purchase itself: spend, advance the ladder, refresh. False (and nothing changed)
    // when the item is unaffordable; a subclass performs its item only after true.
    bool Purchase();

    CoinManager* _coinManager = nullptr;
    EconomyData* _economyData = nullptr;

private:
    std::string _priceLabel;
    void PurchasableButtonClicked();
    void ListenToWallet(bool listen);
};

}  // namespace Tintwell::UI
