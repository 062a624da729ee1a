// The platform of runs without a GPU: no window, no GL, the null renderer; frames run as fast as
// the loop calls them. Tests and bots that need no pixels use it (`tintwell --headless
// --null-renderer`); its surface size is what --window asks for.
#pragma once

#include <memory>

#include "engine/platform/Platform.h"

namespace engine {

std::unique_ptr<Platform> CreateNullPlatform();

}  // namespace engine
