// The level's end screens: shows the win panel when the level is won (and the lose panel on a
// loss, which no rule of the game causes), and turns the panels' buttons into a move to the
// next level and a replay of this one with its solved birds kept.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Tintwell::UI {

class LevelTransitionUI : public engine::Component {
public:
    engine::GameObject* winPanel = nullptr;   // shown on a win
    engine::GameObject* losePanel = nullptr;  // shown on a loss
    engine::Button* nextButton = nullptr;     // may be absent
    engine::Button* retryButton = nullptr;    // may be absent
    engine::Text* multiplierText = nullptr;   // authored label that nothing fills

    template <class F>
    void Fields(F& f) {
        f("winPanel", winPanel);
        f("losePanel", losePanel);
        f("nextButton", nextButton);
        f("retryButton", retryButton);
        f("multiplierText", multiplierText);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowWinUI();
    void ShowLoseUI();
    void NextLevel();
    void Retry();
};

}  // namespace Tintwell::UI
