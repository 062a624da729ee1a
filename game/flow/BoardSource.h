// A board the level list does not hold, played in the list's place: the day's puzzle, a board of
// the endless run. While SceneController has one, it loads that board's scene from memory, hands
// it the win and the win panel's next button, and leaves the list's stored place and number as
// they were, so the list goes on where the player left it.
#pragma once

#include <string>

namespace Tintwell::Managers {

class BoardSource {
public:
    virtual ~BoardSource() = default;

    // The scene's name (messages, Scene::path()) and its file's JSON text.
    virtual const std::string& ScenePath() const = 0;
    virtual const std::string& SceneText() const = 0;
    // Stores the board's win. Called once per board, inside the store batch of the hard match
    // that wins it, so the coins and the mode's progress are kept together or not at all.
    virtual void StoreWin() = 0;
    // The win panel's next button: makes the board that follows current and returns true, or
    // returns false to send the player back to the level list.
    virtual bool Advance() = 0;
    // The stored solved flag of bird `bird`, under a name of the mode's own: the list's keys
    // ("BirdKEYLevel{n}...") belong to the list's levels.
    virtual std::string BirdKey(int bird) const = 0;
    // The HUD's level label, in the player's language.
    virtual void Label(std::string& out) const = 0;
};

}  // namespace Tintwell::Managers
