#include "game/board/BoardTypes.h"

#include "engine/assets/Registry.h"
#include "engine/render/Shader.h"
#include "game/board/Background.h"
#include "game/board/DraggableRainbow.h"
#include "game/board/GameController.h"
#include "game/board/ShaderController.h"
#include "game/targets/Bird.h"
#include "game/targets/CustomColorPicker.h"

namespace Tintwell::Core {

void RegisterBoardTypes() {
    using engine::Registry;
    // The board shader sizes its slot arrays with the controller's constant.
    engine::Shader::SetDefine("BOARD_SLOTS", ShaderController::ArraySize);
    Registry::AddComponent<Background>("Background");
    Registry::AddComponent<ShaderController>("ShaderController");
    Registry::AddComponent<GameController>("GameController");
    Registry::AddComponent<DraggableRainbow>("DraggableRainbow");
    Registry::AddComponent<Bird>("Bird");
    Registry::AddComponent<CustomColorPicker>("CustomColorPicker");
}

}  // namespace Tintwell::Core
