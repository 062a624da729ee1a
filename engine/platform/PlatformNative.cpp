// The platforms of desktop builds: SDL for a window or an offscreen GPU surface, the null
// platform for runs without a GPU. (The web build links web/WebPlatform.cpp instead.)
#include "engine/platform/Platform.h"
#include "engine/platform/headless/NullPlatform.h"
#include "engine/platform/sdl/SdlPlatform.h"

namespace engine {

std::unique_ptr<Platform> CreatePlatform(PlatformKind kind) {
    switch (kind) {
        case PlatformKind::Desktop:
        case PlatformKind::Headless:
            return CreateSdlPlatform(kind);
        case PlatformKind::HeadlessNoGpu:
            return CreateNullPlatform();
        case PlatformKind::Web:
            return nullptr;
    }
    return nullptr;
}

}  // namespace engine
