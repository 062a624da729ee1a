// The board with colour assist's marks printed over its paint: the game draws with it while
// the setting is on, and with the plain board, which has no code for the marks, while it is off.
#define BOARD_MARKS 1
#include "board.glsl"
