#include "game/modes/ModeMenu.h"

#include "engine/text/StringTable.h"
#include "game/flow/SceneController.h"
#include "game/modes/Day.h"
#include "game/modes/Modes.h"
#include "game/modes/Progress.h"

namespace Tintwell::Modes {

using Managers::SceneController;

void ModeMenu::OnEnable() {
    dailyButton->onClick.Add(this, &ModeMenu::PlayDaily);
    endlessButton->onClick.Add(this, &ModeMenu::PlayEndless);
    levelsButton->onClick.Add(this, &ModeMenu::BackToLevels);
    engine::StringTable::LanguageChanged().Add(this, &ModeMenu::WriteStatus);
    // Opened afresh: the last refusal is old news, and the list's button has a use only away
    // from the list.
    if (message) message->SetActive(false);
    levelsButton->gameObject()->SetActive(SceneController::Board() != nullptr);
    WriteStatus();
}

void ModeMenu::OnDisable() {
    dailyButton->onClick.Remove(this, &ModeMenu::PlayDaily);
    endlessButton->onClick.Remove(this, &ModeMenu::PlayEndless);
    levelsButton->onClick.Remove(this, &ModeMenu::BackToLevels);
    engine::StringTable::LanguageChanged().Remove(this, &ModeMenu::WriteStatus);
}

void ModeMenu::WriteStatus() {
    const int today = DayKey(LocalToday());
    const DailyRecord daily = ReadDaily();
    if (dailyStatus) {
        engine::StringTable::Format(daily.solvedDay == today ? "mode.daily.solved" : "mode.daily.streak",
                                    StreakShown(daily, today), _text);
        dailyStatus->SetText(_text);
    }
    if (endlessStatus) {
        engine::StringTable::Format("mode.endless.place", ReadEndlessPlace() + 1LL, _text);
        endlessStatus->SetText(_text);
    }
}

void ModeMenu::PlayDaily() {
    if (Modes::OpenDaily(LocalToday()))
        StartRoutine(Load());
    else
        ShowFailure();
}

void ModeMenu::PlayEndless() {
    if (Modes::OpenEndless())
        StartRoutine(Load());
    else
        ShowFailure();
}

void ModeMenu::BackToLevels() {
    Modes::ReturnToList();
    StartRoutine(Load());
}

void ModeMenu::ShowFailure() {
    if (message) message->SetActive(true);
}

void ModeMenu::SetChoosing(bool on) {
    dailyButton->SetInteractable(on);
    endlessButton->SetInteractable(on);
    levelsButton->SetInteractable(on);
}

engine::Routine ModeMenu::Load() {
    // One choice per menu: further presses while the scene loads must not start another.
    SetChoosing(false);
    co_await SceneController::CurrentLevel();
    // A loaded scene ends this routine with the menu's own. Still here, the board's scene did
    // not build (the load reported why) and the player is still on their level.
    SetChoosing(true);
    ShowFailure();
}

}  // namespace Tintwell::Modes
