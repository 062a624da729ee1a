// Base of everything a canvas draws (Image, Text): a colour, whether ray casts hit it, and the
// quads it adds to its canvas's batch. Selectables tint it (pressed, disabled) without touching
// the authored colour. The event system hit-tests graphics; the batcher asks them for geometry.
#pragma once

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Camera;
class Canvas;
class UiMeshWriter;

class Graphic : public Component {
public:
    Color color = Color::White();  // multiplied into every vertex
    bool raycastTarget = true;     // hit by ray casts (and so by presses)

    RectTransform* rectTransform() const;
    // The nearest canvas above (or on) this object; nullptr outside any canvas.
    Canvas* canvas() const;

    // Transition tint of a Selectable and a fade alpha (Toggle's check mark), on top of color.
    Color tint() const { return _tint; }
    void SetTint(Color c) { _tint = c; }
    float fadeAlpha() const { return _fadeAlpha; }
    void SetFadeAlpha(float a) { _fadeAlpha = a; }

    // The colour the vertices get: color * tint, alpha also times fade and `groupAlpha`.
    Color FinalColor(float groupAlpha) const;

    // True when `screenPoint` falls inside this graphic's rectangle, seen through `camera`
    // (nullptr for overlays). `worldHit` and `distance` receive where the ray met the plane.
    bool HitTest(Vector2 screenPoint, const Camera* camera, Vector3* worldHit = nullptr,
                 float* distance = nullptr) const;

    // Adds this graphic's quads (in world/canvas space) to `out`.
    virtual void Populate(UiMeshWriter& out, float groupAlpha) = 0;

    template <class F>
    void Fields(F& f) {
        f("color", color);
        f("raycastTarget", raycastTarget);
    }

private:
    Color _tint = Color::White();
    float _fadeAlpha = 1;
};

// Where a screen point meets the plane of `rt` and the point in its local space; false when
// the plane is seen edge-on (or behind a perspective camera).
bool ScreenPointToLocalPointInRectangle(const RectTransform* rt, Vector2 screenPoint,
                                        const Camera* camera, Vector2& localPoint,
                                        Vector3* worldHit = nullptr, float* distance = nullptr);

}  // namespace engine
