// A coin label: the string table's coin amount ("${0}") with the balance in plain digits. It
// finds the scene's wallet on creation and rewrites its label whenever coins are taken or spent
// and when the language changes.
#pragma once

#include <string>

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace Tintwell {

class CoinManager;

}  // namespace Tintwell

namespace Tintwell::UI {

class MoneyPresenter : public engine::Component {
public:
    engine::Text* moneyText = nullptr;  // the label

    // The string table's key of a coin amount; {0} is the number.
    static constexpr const char* LabelKey = "coins.amount";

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
    std::string _label;
};

}  // namespace Tintwell::UI
