/*
 * Picks a tint from the interactable switch, the canvas groups and the pointer flags, and moves
 * the target graphic towards it. The handlers change a flag and call ApplyTint, which sets the
 * tint at once or starts a fade that Update carries on. Update also catches changes that arrive
 * without an event.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"

namespace engine {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    ApplyTint(true);
}

void Selectable::OnDisable() {
    // Otherwise a widget disabled in mid-press would come back looking pressed.
    _pointerDown = _pointerInside = false;
    ApplyTint(true);
}

void Selectable::SetInteractable(bool value) {
    if (_interactable == value) return;
    _interactable = value;
    if (!value) _pointerDown = false;  // a press in progress cannot become a click
    ApplyTint(false);
}

bool Selectable::IsInteractable() const {
    if (!_interactable) return false;
    // Starts at the widget's own object, so a group there counts too; a disabled group is skipped
    // along with its ignoreParentGroups.
    for (const Transform* t = transform(); t; t = t->parent()) {
        const auto* g = t->gameObject()->GetComponent<CanvasGroup>();
        if (g && g->enabled()) {
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}

Color Selectable::TargetTint() const {
    Color c = colors.normalColor;
    if (!IsInteractable())
        c = colors.disabledColor;
    else if (IsPressed())
        c = colors.pressedColor;
    return c * colors.colorMultiplier;
}

void Selectable::ApplyTint(bool instant) {
    const Color to = TargetTint();
    // Widgets made in code often get their Image after the widget itself, so look again.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    if (!targetGraphic) return;
    if (instant || colors.fadeDuration <= 0) {
        targetGraphic->SetTint(to);
        _fadeFrom = _fadeTo = to;
        _fadeTime = colors.fadeDuration;
        return;
    }
    if (to == _fadeTo) return;
    // Starting from the tint on show keeps a reversal in mid-fade from jumping.
    _fadeFrom = targetGraphic->tint();
    _fadeTo = to;
    _fadeTime = 0;
}

void Selectable::Update() {
    // Interactability may change from outside (a CanvasGroup); follow it.
    if (TargetTint() != _fadeTo) ApplyTint(false);
    if (!targetGraphic || _fadeTime >= colors.fadeDuration) return;
    _fadeTime += Time::unscaledDeltaTime;
    // With a fadeDuration of 0.1, 0.05 s gives t = 0.5; the clamp makes an overshooting last step
    // land on _fadeTo.
    const float t = colors.fadeDuration > 0 ? Clamp01(_fadeTime / colors.fadeDuration) : 1.0f;
    targetGraphic->SetTint(Color::Lerp(_fadeFrom, _fadeTo, t));
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    _pointerDown = true;
    _pointerInside = true;
    ApplyTint(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
    _pointerDown = false;
    ApplyTint(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    _pointerInside = true;
    ApplyTint(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    // _pointerDown stays set, so sliding back in shows the press again.
    _pointerInside = false;
    ApplyTint(false);
}

}  // namespace engine
