// Base of the pressable widgets (Button, Toggle, Slider): the interactable switch, and the
// colour tint of its target graphic that shows normal, pressed and disabled at a glance, faded
// over a short time in unscaled time so a paused game still answers the finger.
#pragma once

#include "engine/math/Color.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct ColorBlock {
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;  // seconds

    template <class F>
    void Fields(F& f) {
        f("normalColor", normalColor);
        f("pressedColor", pressedColor);
        f("disabledColor", disabledColor);
        f("colorMultiplier", colorMultiplier);
        f("fadeDuration", fadeDuration);
    }
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    Graphic* targetGraphic = nullptr;  // tinted by the state; the object's own graphic if unset
                                       // (looked up again while it is missing)
    ColorBlock colors;

    bool interactable() const { return _interactable; }
    void SetInteractable(bool value);
    // Interactable here and not switched off by a CanvasGroup above.
    bool IsInteractable() const;
    bool IsPressed() const { return _pointerDown && _pointerInside; }

    template <class F>
    void Fields(F& f) {
        f("interactable", _interactable);
        f("targetGraphic", targetGraphic);
        f("colors", colors);
    }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Color TargetTint() const;
    void ApplyTint(bool instant);

    bool _interactable = true;
    bool _pointerDown = false;
    bool _pointerInside = false;
    Color _fadeFrom = Color::White();
    Color _fadeTo = Color::White();
    float _fadeTime = 0;  // seconds into the current fade
};

}  // namespace engine
