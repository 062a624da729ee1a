// The web platform: the page's <canvas id="canvas"> with a WebGL2 context (the GLES3 backend and
// the same GLSL ES 3.00 shaders as the desktop), the browser's touch and mouse events fed into
// engine::Input, and frames driven by the browser's animation frames. The page (web/index.html)
// sizes the canvas with CSS; the drawable is that size times devicePixelRatio.
//   Implemented: WebGL2 context, drawable size and pixel ratio with resize, multi-touch (ids
//   numbered from 0 like a phone's), mouse as fingers (TouchEmulation), wheel pinch, focus loss
//   and hidden tabs cancel fingers, browser gestures (scroll, zoom, context menu) suppressed on
//   the canvas, a lost WebGL context taken back and everything on it rebuilt, counters the
//   page's self-test reads (tw_frame_count and friends).
//   Not implemented: keyboard, gamepads, pointer lock.
#pragma once

#include <memory>

#include "engine/platform/Platform.h"

namespace engine {

std::unique_ptr<Platform> CreateWebPlatform();

}  // namespace engine
