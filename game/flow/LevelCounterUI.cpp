#include "game/flow/LevelCounterUI.h"

#include "engine/text/StringTable.h"
#include "game/flow/SceneController.h"

namespace Tintwell::UI {

void LevelCounterUI::OnEnable() {
    engine::StringTable::LanguageChanged().Add(this, &LevelCounterUI::WriteLabel);
    if (_started) WriteLabel();  // the language may have changed while it was hidden
}

void LevelCounterUI::OnDisable() {
    engine::StringTable::LanguageChanged().Remove(this, &LevelCounterUI::WriteLabel);
}

void LevelCounterUI::Start() {
    _started = true;
    WriteLabel();
}

void LevelCounterUI::WriteLabel() {
    if (!currentLevelText || !_started) return;
    // A mode's board names itself ("Puzzle of the day"); the list shows the level number.
    if (const Managers::BoardSource* board = Managers::SceneController::Board())
        board->Label(_label);
    else
        engine::StringTable::Format(LabelKey, Managers::SceneController::UILevelIndex(), _label);
    currentLevelText->SetText(_label);
}

}  // namespace Tintwell::UI
