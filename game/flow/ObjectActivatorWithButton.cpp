/*
 * Listens to its own object's button while enabled and applies `activate` to the target's object.
 */
#include "game/flow/ObjectActivatorWithButton.h"

namespace Tintwell::UI {

void ObjectActivatorWithButton::Awake() {
    _button = GetComponent<engine::Button>();
}

void ObjectActivatorWithButton::OnEnable() {
    if (_button) _button->onClick.Add(this, &ObjectActivatorWithButton::CloseTransform);
}

void ObjectActivatorWithButton::OnDisable() {
    if (_button) _button->onClick.Remove(this, &ObjectActivatorWithButton::CloseTransform);
}

void ObjectActivatorWithButton::CloseTransform() {
    // Flipped before use: starting from false, the first press shows the target and the second
    // hides it.
    if (toggle) activate = !activate;
    if (rectToManipulate) rectToManipulate->gameObject()->SetActive(activate);
}

}  // namespace Tintwell::UI
