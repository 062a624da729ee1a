// The HUD's menu of modes, opened from the level label: the puzzle of the day with its streak,
// the endless run with its place, and the way back to the level list. A choice generates its
// board and loads it; one that cannot be made says so here and the player stays where they were.
#pragma once

#include <string>

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Tintwell::Modes {

class ModeMenu : public engine::Component {
public:
    engine::Button* dailyButton = nullptr;    // plays the day's puzzle
    engine::Button* endlessButton = nullptr;  // plays the endless run at its place
    engine::Button* levelsButton = nullptr;   // back to the list; shown only on a mode's board
    engine::Text* dailyStatus = nullptr;      // the streak, or that today is solved
    engine::Text* endlessStatus = nullptr;    // the board the run is at
    engine::GameObject* message = nullptr;    // that a board could not be made (hidden till then)

    template <class F>
    void Fields(F& f) {
        f("dailyButton", dailyButton, engine::Required);
        f("endlessButton", endlessButton, engine::Required);
        f("levelsButton", levelsButton, engine::Required);
        f("dailyStatus", dailyStatus);
        f("endlessStatus", endlessStatus);
        f("message", message);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void WriteStatus();
    void PlayDaily();
    void PlayEndless();
    void BackToLevels();
    void ShowFailure();
    void SetChoosing(bool on);
    engine::Routine Load();

    std::string _text;
};

}  // namespace Tintwell::Modes
