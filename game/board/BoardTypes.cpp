#include "game/board/BoardTypes.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Registry.h"
#include "engine/math/Half.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "game/board/Background.h"
#include "game/board/ColorData.h"
#include "game/board/DraggableRainbow.h"
#include "game/board/DraggableVenn.h"
#include "game/board/GameController.h"
#include "game/board/ShaderController.h"
#include "pigment/Lut.h"

namespace Tintwell::Core {

void RegisterBoardTypes() {
    using engine::Registry;
    // The board shader sizes its slot arrays with the controller's constant.
    engine::Shader::SetDefine("BOARD_SLOTS", ShaderController::ArraySize);
    // The pigment lookup table is carried (and decoded once) by the pigment library, which the
    // birds' colours need anyway; the shaders' 3-D texture (pigment.glsl) is made from that copy
    // rather than read from a file, which the web build therefore does not ship. It is made only
    // when a drawn shader samples it: the board mixes latents from the CPU and never does.
    engine::AssetDatabase::RegisterLoader(
        LutTexturePath, [](const std::string&, const std::string&) {
            auto t = std::make_unique<engine::Texture>();
            t->SetTexelMaker(
                engine::TextureDimension::Tex3D, engine::TextureFormat::RGBA16F, pigment::LutSteps,
                pigment::LutSteps, pigment::LutSteps,
                [] { return engine::HalfTexelBytes(pigment::Lut::Shared().GridConcentrations()); });
            t->filterMode = engine::FilterMode::Bilinear;
            t->wrapMode = engine::TextureWrapMode::Clamp;
            return std::unique_ptr<engine::Asset>(std::move(t));
        });
    Registry::AddAsset<ColorData>();
    Registry::AddComponent<DraggableVenn>();
    Registry::AddComponent<Background>();
    Registry::AddComponent<ShaderController>();
    Registry::AddComponent<GameController>();
    Registry::AddComponent<DraggableRainbow>();
}

}  // namespace Tintwell::Core
