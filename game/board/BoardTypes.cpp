#include "game/board/BoardTypes.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Registry.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "game/board/Background.h"
#include "game/board/DraggableRainbow.h"
#include "game/board/GameController.h"
#include "game/board/ShaderController.h"
#include "game/targets/Bird.h"
#include "game/targets/CustomColorPicker.h"
#include "pigment/Lut.h"

namespace Tintwell::Core {

void RegisterBoardTypes() {
    using engine::Registry;
    // The board shader sizes its slot arrays with the controller's constant.
    engine::Shader::SetDefine("BOARD_SLOTS", ShaderController::ArraySize);
    // The pigment lookup table is carried (and decoded once) by the pigment library, which the
    // birds' colours need anyway; the board's texture is made from that copy rather than by
    // decoding the same table again from a file, which the web build therefore does not ship.
    engine::AssetDatabase::RegisterLoader(LutTexturePath, [](const std::string&,
                                                             const std::string&) {
        const pigment::Lut& lut = pigment::Lut::Shared();
        auto t = std::make_unique<engine::Texture>();
        t->SetPixels(pigment::LutWidth, pigment::LutHeight, lut.Rgba().data(), lut.Rgba().size());
        t->filterMode = engine::FilterMode::Point;
        return std::unique_ptr<engine::Asset>(std::move(t));
    });
    Registry::AddComponent<Background>("Background");
    Registry::AddComponent<ShaderController>("ShaderController");
    Registry::AddComponent<GameController>("GameController");
    Registry::AddComponent<DraggableRainbow>("DraggableRainbow");
    Registry::AddComponent<Bird>("Bird");
    Registry::AddComponent<CustomColorPicker>("CustomColorPicker");
}

}  // namespace Tintwell::Core
