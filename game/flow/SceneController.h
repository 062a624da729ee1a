// Which level is played: finds the playable level scenes of the build, keeps the position of
// the current one and the level number shown to the player, stores both, and loads the current
// or the next level. Static state for the whole run; the boot component fills it once.
#pragma once

#include <string>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Routine.h"
#include "game/flow/BoardSource.h"

namespace Tintwell::Managers {

class SceneController {
public:
    static constexpr const char* levelKey = "levelKey";
    static constexpr const char* fakeLevelKey = "fakeLevelKey";
    // Where the list continues after its last playable scene (the first six are the
    // first-pass-only introduction).
    static constexpr int LoopPosition = 6;

    static int currentLevelIndex;
    static std::vector<int> playableSceneIndexes;
    static engine::CallbackList<> onSceneLoaded;

    static int UILevelIndex() { return _uiLevelIndex; }

    static void InitiateThisClass();
    static void GetCurrentPlayableScenes();
    // A build-list scene is a playable level when its path names one ("Level" or "level"); the
    // others (the boot scene) are not counted. The level checker asks the same.
    static bool IsPlayableScenePath(const std::string& path);
    static void GetLevelFromDisk();
    static void SaveLevelToDisk();
    // A won level stores the position and number of the level after it at once, so a run that
    // stops on the win panel starts the next one. This level keeps its own in memory (its
    // birds' keys, label and analytics use them) until NextLevel moves on to what was stored.
    // Once per level: later calls do nothing, and NextLevel does not advance a second time.
    static void StoreAdvance();
    static bool AdvanceStored() { return _advanceStored; }

    // Routines, started on a host component (the load replaces the host's scene).
    static engine::Routine CurrentLevel();
    static engine::Routine NextLevel();
    static engine::Routine SceneTransition();

    // The position the list wraps to: LoopPosition when the list is that long, else 0.
    static int WrapPosition();
    // Designers' and tests' entry: play position `position`. A position the build does not
    // have is refused (false, with a message) rather than quietly playing another level.
    static bool OverridePosition(int position);

    // A board of a mode played in the list's place (see BoardSource), or none. PlayBoard only
    // sets it; CurrentLevel() then loads it. The source is owned by its mode, which clears it
    // before letting it go. LeaveBoard: the level list again, at its stored place.
    static void PlayBoard(BoardSource* board);
    static void LeaveBoard();
    static BoardSource* Board() { return _board; }
    // The running scene is a mode's board (its load succeeded), not a level of the list.
    static bool OnBoard() { return _onBoard; }

    static void Reset();

private:
    static engine::Routine BoardTransition();

    static BoardSource* _board;
    static bool _onBoard;
    static bool _boardWinStored;
    static int _uiLevelIndex;
    static bool _advanceStored;
    static int _nextLevelIndex;
    static int _nextUILevelIndex;
};

}  // namespace Tintwell::Managers
