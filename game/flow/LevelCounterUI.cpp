#include "game/flow/LevelCounterUI.h"

#include <string>

#include "engine/text/NumberFormat.h"
#include "game/flow/SceneController.h"

namespace Tintwell::UI {

void LevelCounterUI::Start() {
    if (!currentLevelText) return;
    std::string label = Prefix;
    label += engine::FormatDecimal(Managers::SceneController::UILevelIndex());
    currentLevelText->SetText(label);
}

}  // namespace Tintwell::UI
