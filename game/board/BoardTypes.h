// Registers the board's types (colours, shapes, spawner targets, the board controller and its
// shader bridge). Called from RegisterGameTypes.
#pragma once

namespace Tintwell::Core {

// The content path of the pigment lookup texture (ShaderController.tinctaTex), the 3-D table that
// content/shaders/include/pigment.glsl samples; it is made from the pigment library's own table,
// not read from a file.
inline constexpr const char* LutTexturePath = "textures/pigment_lut.png";

void RegisterBoardTypes();

}  // namespace Tintwell::Core
