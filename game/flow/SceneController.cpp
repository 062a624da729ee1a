#include "game/flow/SceneController.h"

#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/prefs/Prefs.h"

namespace Tintwell::Managers {

int SceneController::currentLevelIndex = 0;
int SceneController::_uiLevelIndex = 0;
bool SceneController::_advanceStored = false;
int SceneController::_nextLevelIndex = 0;
int SceneController::_nextUILevelIndex = 0;
BoardSource* SceneController::_board = nullptr;
bool SceneController::_onBoard = false;
bool SceneController::_boardWinStored = false;
std::vector<int> SceneController::playableSceneIndexes;
engine::CallbackList<> SceneController::onSceneLoaded;

namespace {
// The level fields are public and written from outside, so no accessor sees their first use:
// the reset is registered when this file is linked in.
const engine::Statics::Registration registered{&SceneController::Reset};
}  // namespace

void SceneController::InitiateThisClass() {
    GetCurrentPlayableScenes();
    GetLevelFromDisk();
}

void SceneController::GetCurrentPlayableScenes() {
    const int count = engine::SceneManager::sceneCountInBuildSettings();
    for (int i = 0; i < count; ++i) {
        if (IsPlayableScenePath(engine::SceneManager::GetScenePathByBuildIndex(i))) playableSceneIndexes.push_back(i);
    }
}

bool SceneController::IsPlayableScenePath(const std::string& path) {
    return path.find("Level") != std::string::npos || path.find("level") != std::string::npos;
}

int SceneController::WrapPosition() {
    return static_cast<int>(playableSceneIndexes.size()) > LoopPosition ? LoopPosition : 0;
}

void SceneController::GetLevelFromDisk() {
    currentLevelIndex = engine::Prefs::GetInt(levelKey, 0);
    _uiLevelIndex = engine::Prefs::GetInt(fakeLevelKey, 1);
    const int count = static_cast<int>(playableSceneIndexes.size());
    // A stored position can point past a shortened scene list (an update removed levels).
    // Continue at the loop position rather than loading a scene that does not exist; the
    // shown number stays, so the player's count is not lost.
    if (count > 0 && (currentLevelIndex < 0 || currentLevelIndex >= count)) {
        engine::Log::Warning(
            "tintwell: stored level position %d is outside the %d playable scenes; continuing at "
            "position %d",
            currentLevelIndex, count, WrapPosition());
        currentLevelIndex = WrapPosition();
    }
}

void SceneController::SaveLevelToDisk() {
    engine::Prefs::SetInt(fakeLevelKey, _uiLevelIndex);
    engine::Prefs::SetInt(levelKey, currentLevelIndex);
}

void SceneController::StoreAdvance() {
    // A mode's board is not in the list: its win is the mode's, and the list stays put.
    if (_board) {
        if (!_boardWinStored) _board->StoreWin();
        _boardWinStored = true;
        return;
    }
    if (_advanceStored) return;
    // The shown number never wraps; it saturates rather than overflowing after 2^31 wins.
    _nextUILevelIndex = _uiLevelIndex < 2147483647 ? _uiLevelIndex + 1 : _uiLevelIndex;
    _nextLevelIndex = currentLevelIndex < static_cast<int>(playableSceneIndexes.size()) - 1
                          ? currentLevelIndex + 1
                          : WrapPosition();
    _advanceStored = true;
    engine::Prefs::SetInt(fakeLevelKey, _nextUILevelIndex);
    engine::Prefs::SetInt(levelKey, _nextLevelIndex);
}

bool SceneController::OverridePosition(int position) {
    const int count = static_cast<int>(playableSceneIndexes.size());
    if (count == 0) {
        engine::Log::Error("tintwell: --level %d: the build has no playable levels", position);
        return false;
    }
    if (position < 0 || position >= count) {
        engine::Log::Error(
            "tintwell: --level %d: the build has %d playable levels (positions 0 to %d)", position,
            count, count - 1);
        return false;
    }
    currentLevelIndex = position;
    return true;
}

engine::Routine SceneController::CurrentLevel() {
    co_await SceneTransition();
}

engine::Routine SceneController::NextLevel() {
    if (_board) {
        _boardWinStored = false;
        if (!_board->Advance()) _board = nullptr;
        co_await SceneTransition();
        co_return;
    }
    // Normally the win stored the advance already; then this only moves on to it.
    StoreAdvance();
    _uiLevelIndex = _nextUILevelIndex;
    currentLevelIndex = _nextLevelIndex;
    _advanceStored = false;
    co_await SceneTransition();
}

void SceneController::PlayBoard(BoardSource* board) {
    _board = board;
    _boardWinStored = false;
}

void SceneController::LeaveBoard() {
    _board = nullptr;
    _boardWinStored = false;
}

engine::Routine SceneController::BoardTransition() {
    auto op = engine::SceneManager::LoadSceneAsync(_board->ScenePath(), _board->SceneText());
    co_await op->Wait();
    if (!op->failed) {
        _onBoard = true;
        co_return;
    }
    // The board's scene did not build (the load reported why). Opened from the list, the
    // player stays on the level still running; from a board, the list's level is loaded.
    _board = nullptr;
    if (_onBoard) co_await SceneTransition();
}

engine::Routine SceneController::SceneTransition() {
    onSceneLoaded.Invoke();
    if (_board) {
        co_await BoardTransition();
        co_return;
    }
    const int count = static_cast<int>(playableSceneIndexes.size());
    if (count == 0 || currentLevelIndex < 0 || currentLevelIndex >= count) {
        engine::Log::Error("tintwell: no playable level at position %d (the build has %d)",
                           currentLevelIndex, count);
        engine::Engine::Quit(2);  // a run that cannot play is broken content, not a success
        co_return;
    }
    auto op = engine::SceneManager::LoadSceneAsync(
        playableSceneIndexes[static_cast<size_t>(currentLevelIndex)]);
    co_await op->Wait();
    if (!op->failed) _onBoard = false;
}

void SceneController::Reset() {
    (void)registered;
    currentLevelIndex = 0;
    _uiLevelIndex = 0;
    _advanceStored = false;
    _nextLevelIndex = 0;
    _nextUILevelIndex = 0;
    playableSceneIndexes.clear();
    onSceneLoaded.Clear();
    _board = nullptr;
    _onBoard = false;
    _boardWinStored = false;
}

}  // namespace Tintwell::Managers
