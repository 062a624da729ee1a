// Must not compile: engine_core sits below the content loader, so its include roots do not
// reach engine/assets. The layering test builds this and expects the missing-header error.
#include "engine/assets/SceneLoader.h"
