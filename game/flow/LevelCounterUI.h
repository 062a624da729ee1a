// The level label of the HUD: "关卡 " and the level number the player sees, written once on the
// first frame (every level change reloads the scene and with it the label).
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace Tintwell::UI {

class LevelCounterUI : public engine::Component {
public:
    engine::Text* currentLevelText = nullptr;  // = none // the label

    static constexpr const char* Prefix = "关卡 ";

    template <class F>
    void Fields(F& f) {
        f("currentLevelText", currentLevelText, engine::Required);
    }

protected:
    void Start() override;
};

}  // namespace Tintwell::UI
