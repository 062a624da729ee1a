// The hub of one level's lifecycle: static events that the start overlay and the board
// controller raise, and that analytics, the wallet, end screens, tutorials and birds listen to.
// Static state for the whole run; level components must unsubscribe when disabled.
#pragma once

#include "engine/core/CallbackList.h"

namespace Tintwell::Managers {

class GameManager {
public:
    // One of the lifecycle's events, for content and future listeners: nothing raises
    // it or listens to it today.
    static engine::CallbackList<> onLevelLoaded;
    static engine::CallbackList<> onLevelStart;    // the player started the level
    static engine::CallbackList<> onLevelOver;     // the level ended, before the outcome event
    static engine::CallbackList<> onLevelSuccess;  // the level was won
    static engine::CallbackList<> onLevelFail;     // the level was lost (no rule raises it)

    static void GameStart();
    static void GameSuccess();
    static void GameFail();

    // Drops every subscription (registered with engine::Statics).
    static void Reset();
};

}  // namespace Tintwell::Managers
