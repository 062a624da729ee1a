#include "game/economy/EarningsPresenter.h"

#include "engine/core/Scene.h"
#include "engine/text/NumberFormat.h"
#include "game/economy/CoinManager.h"

namespace Tintwell::UI {

std::string EarningsPresenter::Format(const std::string& format, int amount) {
    std::string out = format;
    const size_t at = out.find("{0}");
    if (at != std::string::npos) out.replace(at, 3, engine::FormatDecimal(amount));
    return out;
}

void EarningsPresenter::Awake() {
    _coinManager = engine::FindFirst<CoinManager>();
}

void EarningsPresenter::OnEnable() {
    // The card opens once the last batch has paid, so the tally is complete by then.
    UpdateUI();
}

void EarningsPresenter::UpdateUI() {
    if (earnedText)
        earnedText->SetText(Format(format, _coinManager ? _coinManager->TakenSinceLoad() : 0));
}

}  // namespace Tintwell::UI
