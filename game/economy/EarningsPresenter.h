// The win card's line of what this level paid, beside the wallet's balance: when the card opens
// it writes the coins taken since the level was loaded into its authored format, where "{0}"
// stands for the number.
#pragma once

#include <string>

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace Tintwell {

class CoinManager;

}  // namespace Tintwell

namespace Tintwell::UI {

class EarningsPresenter : public engine::Component {
public:
    engine::Text* earnedText = nullptr;  // = none // the label
    std::string format = "{0}";          // = "{0}" // the label's text; {0} is the amount

    template <class F>
    void Fields(F& f) {
        f("earnedText", earnedText, engine::Required);
        f("format", format);
    }

    // `format` with its first "{0}" replaced by `amount` in plain decimal digits.
    static std::string Format(const std::string& format, int amount);
    void UpdateUI();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    CoinManager* _coinManager = nullptr;
};

}  // namespace Tintwell::UI
