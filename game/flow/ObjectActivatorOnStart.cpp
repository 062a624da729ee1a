/*
 * Applies `status` in Start rather than Awake, leaving other components time to subscribe.
 */
#include "game/flow/ObjectActivatorOnStart.h"

namespace Tintwell::UI {

void ObjectActivatorOnStart::Start() {
    gameObject()->SetActive(status);
}

}  // namespace Tintwell::UI
