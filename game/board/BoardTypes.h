// Registers the board's and the birds' types (colours, shapes, spawner targets, the board
// controller and its shader bridge, birds and their recipes). Called from RegisterGameTypes.
#pragma once

namespace Tintwell::Core {

void RegisterBoardTypes();

}  // namespace Tintwell::Core
