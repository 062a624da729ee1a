/*
 * Connects the level's outcome events to the end panels, and the panels' buttons to
 * SceneController's scene-loading routines.
 */
#include "game/flow/LevelTransitionUI.h"

#include "game/flow/GameManager.h"
#include "game/flow/SceneController.h"

namespace Tintwell {

using Tintwell::Managers::GameManager;
using Tintwell::Managers::SceneController;

}  // namespace Tintwell

namespace Tintwell::UI {

void LevelTransitionUI::Awake() {
    if (nextButton) nextButton->onClick.Add(this, &LevelTransitionUI::NextLevel);
    if (retryButton) retryButton->onClick.Add(this, &LevelTransitionUI::Retry);
}

void LevelTransitionUI::OnEnable() {
    // These lists are static and outlive the scene, so OnDisable must remove what is added here.
    GameManager::onLevelSuccess.Add(this, &LevelTransitionUI::ShowWinUI);
    GameManager::onLevelFail.Add(this, &LevelTransitionUI::ShowLoseUI);
}

void LevelTransitionUI::OnDisable() {
    GameManager::onLevelSuccess.Remove(this, &LevelTransitionUI::ShowWinUI);
    GameManager::onLevelFail.Remove(this, &LevelTransitionUI::ShowLoseUI);
}

void LevelTransitionUI::ShowWinUI() {
    if (winPanel) winPanel->SetActive(true);
}

void LevelTransitionUI::ShowLoseUI() {
    if (losePanel) losePanel->SetActive(true);
}

void LevelTransitionUI::NextLevel() {
    // Moves to the advance stored at the win, then clears that mark. A second run would store and
    // take another: from position 4 the player would land on 6, not 5.
    StartRoutine(SceneController::NextLevel());
    // Further presses while the next scene loads must not advance again.
    if (nextButton) nextButton->SetInteractable(false);
}

void LevelTransitionUI::Retry() {
    // Reloads without raising RetryOnButtonClick::onRetry, the signal on which birds clear their
    // stored flags.
    StartRoutine(SceneController::CurrentLevel());
    if (retryButton) retryButton->SetInteractable(false);
}

}  // namespace Tintwell::UI
