/*
 * Listens for the win only while enabled, then sets its object to `active`.
 */
#include "game/flow/ObjectActivatorOnSuccess.h"

#include "game/flow/GameManager.h"

using Zarvik::Managers::GameManager;

namespace Zarvik::UI {

void ObjectActivatorOnSuccess::OnEnable() {
    GameManager::onLevelSuccess.Add(this, &ObjectActivatorOnSuccess::Manipulate);
}

void ObjectActivatorOnSuccess::OnDisable() {
    GameManager::onLevelSuccess.Remove(this, &ObjectActivatorOnSuccess::Manipulate);
}

void ObjectActivatorOnSuccess::Manipulate() {
    // Switching the object off also leads to OnDisable, which drops the subscription.
    gameObject()->SetActive(active);
}

}  // namespace Zarvik::UI
