#include "game/flow/SceneController.h"

#include <cstdio>

#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Statics.h"
#include "engine/prefs/Prefs.h"

namespace Tintwell::Managers {

int SceneController::currentLevelIndex = 0;
int SceneController::_uiLevelIndex = 0;
std::vector<int> SceneController::playableSceneIndexes;
engine::CallbackList<> SceneController::onSceneLoaded;

namespace {
// The level fields are public and written from outside, so no accessor sees their first use:
// the reset is registered when this file is linked in.
const bool registered = [] {
    engine::Statics::Register(&SceneController::Reset);
    return true;
}();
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
        std::fprintf(
            stderr,
            "tintwell: stored level position %d is outside the %d playable scenes; continuing at "
            "position %d\n",
            currentLevelIndex, count, WrapPosition());
        currentLevelIndex = WrapPosition();
    }
}

void SceneController::SaveLevelToDisk() {
    engine::Prefs::SetInt(fakeLevelKey, _uiLevelIndex);
    engine::Prefs::SetInt(levelKey, currentLevelIndex);
}

bool SceneController::OverridePosition(int position) {
    const int count = static_cast<int>(playableSceneIndexes.size());
    if (count == 0) {
        std::fprintf(stderr, "tintwell: --level %d: the build has no playable levels\n", position);
        return false;
    }
    if (position < 0 || position >= count) {
        std::fprintf(stderr,
                     "tintwell: --level %d: the build has %d playable levels (positions 0 to %d)\n",
                     position, count, count - 1);
        return false;
    }
    currentLevelIndex = position;
    return true;
}

engine::Routine SceneController::CurrentLevel() {
    co_await SceneTransition();
}

engine::Routine SceneController::NextLevel() {
    // The shown number never wraps; it saturates rather than overflowing after 2^31 wins.
    if (_uiLevelIndex < 2147483647) _uiLevelIndex = _uiLevelIndex + 1;
    if (currentLevelIndex < static_cast<int>(playableSceneIndexes.size()) - 1)
        currentLevelIndex = currentLevelIndex + 1;
    else
        currentLevelIndex = WrapPosition();
    SaveLevelToDisk();
    co_await SceneTransition();
}

engine::Routine SceneController::SceneTransition() {
    onSceneLoaded.Invoke();
    const int count = static_cast<int>(playableSceneIndexes.size());
    if (count == 0 || currentLevelIndex < 0 || currentLevelIndex >= count) {
        std::fprintf(stderr, "tintwell: no playable level at position %d (the build has %d)\n",
                     currentLevelIndex, count);
        engine::Engine::Quit(2);  // a run that cannot play is broken content, not a success
        co_return;
    }
    auto op = engine::SceneManager::LoadSceneAsync(
        playableSceneIndexes[static_cast<size_t>(currentLevelIndex)]);
    co_await op->Wait();
}

void SceneController::Reset() {
    (void)registered;
    currentLevelIndex = 0;
    _uiLevelIndex = 0;
    playableSceneIndexes.clear();
    onSceneLoaded.Clear();
}

}  // namespace Tintwell::Managers
