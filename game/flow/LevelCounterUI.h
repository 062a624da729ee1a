// The level label of the HUD: the string table's "Level {0}" with the level number the player
// sees, written on the first frame (every level change reloads the scene and with it the label)
// and again when the player switches language.
#pragma once

#include <string>

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace Tintwell::UI {

class LevelCounterUI : public engine::Component {
public:
    engine::Text* currentLevelText = nullptr;  // the label

    // The string table's key of the label; its text holds {0} where the number goes.
    static constexpr const char* LabelKey = "hud.level";

    template <class F>
    void Fields(F& f) {
        f("currentLevelText", currentLevelText, engine::Required);
    }

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void WriteLabel();

    std::string _label;
    bool _started = false;
};

}  // namespace Tintwell::UI
