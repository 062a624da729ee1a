/*
 * Turns pointer events into state changes and listener calls for buttons, toggles and sliders.
 * Toggle and Slider both store the new state first, then update their graphics, and notify last,
 * so a listener sees the widget already in its new state. A slider drag runs from a screen point
 * to a fraction of the track, then to a value, which is clamped before it is stored.
 */
#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace engine {

// ---- Button --------------------------------------------------------------------------------

void Button::Press() {
    // The checks sit here rather than in the click handler, so a direct call to Press obeys them
    // too.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

// ---- Toggle --------------------------------------------------------------------------------

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // _isOn may already hold a state that never went through Set, so the graphic is matched to it
    // on enabling.
    UpdateGraphic();
}

void Toggle::Set(bool value, bool notify) {
    // Setting the current state again raises no event and leaves the graphic alone.
    if (_isOn == value) return;
    _isOn = value;
    UpdateGraphic();
    if (notify) onValueChanged.Invoke(_isOn);
}

void Toggle::UpdateGraphic() {
    if (graphic) graphic->SetFadeAlpha(_isOn ? 1.0f : 0.0f);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!_isOn);
}

// ---- Slider --------------------------------------------------------------------------------

float Slider::ClampValue(float v) const {
    // Both infinities and NaN fall back to the minimum, so positive infinity does not become the
    // maximum.
    if (!std::isfinite(v)) v = _minValue;
    v = std::max(_minValue, std::min(v, _maxValue));
    // nearbyint rounds halves to even, so 2.5 becomes 2 and 3.5 becomes 4.
    if (_wholeNumbers) v = std::nearbyint(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    const float clamped = ClampValue(v);
    // An unchanged value raises no event but is still redrawn, because the range may have moved: 5
    // fills half of 0..10 but a quarter of 0..20.
    if (clamped == _value) {
        UpdateVisuals();
        return;
    }
    _value = clamped;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(_value);
}

void Slider::SetMinValue(float v) {
    if (v == _minValue) return;
    _minValue = v;
    // Fits the stored value to the new range: raising the minimum from 0 to 3 with the value at 1
    // moves it to 3 and notifies listeners.
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (v == _maxValue) return;
    _maxValue = v;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    if (v == _wholeNumbers) return;
    _wholeNumbers = v;
    Set(_value, true);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // A range of zero width has no fraction, so it reports 0.
    return _maxValue != _minValue ? InverseLerp(_minValue, _maxValue, _value) : 0.0f;
}

void Slider::SetNormalizedValue(float n) {
    SetValue(Lerp(_minValue, _maxValue, Clamp01(n)));
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    auto set = [axis](Vector2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (fillRect) {
        Vector2 lo{0, 0}, hi{1, 1};
        if (reversed)
            set(lo, 1 - n);
        else
            set(hi, n);
        // Anchors are written only when they differ, so repeated refreshes leave the rect
        // untouched. At n = 0.25 a forward fill spans 0 to 0.25, a reversed one 0.75 to 1.
        if (fillRect->anchorMin() != lo || fillRect->anchorMax() != hi)
            fillRect->SetAnchors(lo, hi);
    }
    if (handleRect) {
        Vector2 lo{0, 0}, hi{1, 1};
        const float at = reversed ? 1 - n : n;
        set(lo, at);
        set(hi, at);
        if (handleRect->anchorMin() != lo || handleRect->anchorMax() != hi)
            handleRect->SetAnchors(lo, hi);
    }
}

void Slider::UpdateDrag(const PointerEventData& data) {
    // The handle moves inside its parent; without a handle the fill's parent is the track.
    const RectTransform* track = nullptr;
    if (handleRect) track = dynamic_cast<const RectTransform*>(handleRect->parent());
    if (!track && fillRect) track = dynamic_cast<const RectTransform*>(fillRect->parent());
    if (!track) track = dynamic_cast<const RectTransform*>(transform());
    if (!track) return;
    const Graphic* g = targetGraphic;
    const Canvas* canvas = g ? g->canvas() : nullptr;
    if (!canvas) canvas = gameObject()->GetComponentInParent<Canvas>();
    const Camera* cam = canvas ? canvas->eventCamera() : nullptr;
    Vector2 local;
    // A point that cannot be mapped onto the track leaves the value as it was.
    if (!ScreenPointToLocalPointInRectangle(track, data.position, cam, local)) return;
    const Rect r = track->rect();
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const float extent = vertical ? r.height : r.width;
    if (!(extent > 0)) return;  // a collapsed track has no positions to pick
    // r.x and r.y are the rect's lower edges in local space: with r.x = -100 and width 200,
    // local.x = 50 gives 0.75.
    float n = vertical ? (local.y - r.y) / r.height : (local.x - r.x) / r.width;
    n = Clamp01(n);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom)
        n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    // Pressing moves the value straight to the pressed point, before any drag event.
    if (IsInteractable()) UpdateDrag(data);
}

void Slider::OnDrag(PointerEventData& data) {
    if (isActiveAndEnabled() && IsInteractable()) UpdateDrag(data);
}

}  // namespace engine
