// The win card's line of what this level paid, beside the wallet's balance: when the card opens
// it writes the coins taken since the level was loaded into the string table's text of its key,
// where "{0}" stands for the number (and again if the player switches language).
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
    engine::Text* earnedText = nullptr;  // the label
    std::string format = "win.earned";   // string table key; {0} is the amount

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
    void OnDisable() override;

private:
    CoinManager* _coinManager = nullptr;
};

}  // namespace Tintwell::UI
