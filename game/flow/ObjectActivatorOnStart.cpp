/*
 * Applies `status` to its own object when Start runs.
 */
#include "game/flow/ObjectActivatorOnStart.h"

namespace Zarvik::UI {

void ObjectActivatorOnStart::Start() {
    gameObject()->SetActive(status);
}

}  // namespace Zarvik::UI
