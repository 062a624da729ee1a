/*
 * Holds a subscription to the win event while enabled and applies `active` when it is raised.
 */
#include "game/flow/ObjectActivatorOnSuccess.h"

#include "game/flow/GameManager.h"

namespace Tintwell {

using Tintwell::Managers::GameManager;

}  // namespace Tintwell

namespace Tintwell::UI {

void ObjectActivatorOnSuccess::OnEnable() {
    GameManager::onLevelSuccess.Add(this, &ObjectActivatorOnSuccess::Manipulate);
}

void ObjectActivatorOnSuccess::OnDisable() {
    GameManager::onLevelSuccess.Remove(this, &ObjectActivatorOnSuccess::Manipulate);
}

void ObjectActivatorOnSuccess::Manipulate() {
    // This runs inside the event's Invoke, so hiding the object can trigger OnDisable's removal
    // during the call.
    gameObject()->SetActive(active);
}

}  // namespace Tintwell::UI
