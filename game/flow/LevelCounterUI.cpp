#include "game/flow/LevelCounterUI.h"

#include <string>

#include "engine/text/NumberFormat.h"
#include "game/flow/SceneController.h"

namespace Zarvik::UI {

void LevelCounterUI::Start() {
    if (!currentLevelText) return;
    currentLevelText->SetText(std::string(Prefix) +
                              engine::FormatDecimal(Managers::SceneController::UILevelIndex()));
}

}  // namespace Zarvik::UI
