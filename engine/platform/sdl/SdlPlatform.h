// Desktop and headless-with-GPU platform on SDL2: a resizable, high-DPI aware window with an
// OpenGL ES 3.0 context (through EGL, so Mesa serves it everywhere, llvmpipe included), or, for
// headless runs, the same context on SDL's "offscreen" video driver: no display, no Xvfb.
//   Implemented: window and offscreen surface, vsync, drawable size and pixel ratio, mouse as
//   fingers (TouchEmulation), touch screens, wheel pinch, focus loss cancels fingers, close.
//   Not implemented: gamepads, keyboard text input, multiple windows.
#pragma once

#include <memory>

#include "engine/platform/Platform.h"

namespace engine {

// kind: PlatformKind::Desktop or PlatformKind::Headless.
std::unique_ptr<Platform> CreateSdlPlatform(PlatformKind kind);

}  // namespace engine
