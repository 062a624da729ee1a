// A coin label in the plain form "$" followed by the balance. It finds the scene's wallet on
// creation and rewrites its label whenever coins are taken or spent.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace Tintwell {

class CoinManager;

}  // namespace Tintwell

namespace Tintwell::UI {

class MoneyPresenter : public engine::Component {
public:
    engine::Text* moneyText = nullptr;  // = none // the label

    template <class F>
    void Fields(F& f) {
        f("moneyText", moneyText, engine::Required);
    }

    void UpdateUI();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    CoinManager* _coinManager = nullptr;
};

}  // namespace Tintwell::UI
