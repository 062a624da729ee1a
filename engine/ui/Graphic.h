// Base of everything a canvas draws (Image, Text): a colour, whether ray casts hit it, and the
// quads it adds to its canvas's batch. Selectables tint it (pressed, disabled) without touching
// the authored colour. The event system hit-tests graphics; the batcher asks them for geometry.
#pragma once

#include <cstdint>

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
    // A digest of what Populate reads besides the transform, the rectangle and FinalColor: the
    // UI renderer keeps a canvas's batch while no graphic's key, pose or colour has changed.
    // A subclass with fields of its own look mixes them in (UiLookKey helps).
    virtual uint64_t LookKey() const { return 0; }

    template <class F>
    void Fields(F& f) {
        f("color", color);
        f("raycastTarget", raycastTarget);
    }

private:
    Color _tint = Color::White();
    float _fadeAlpha = 1;
    // rectTransform() without a type check per call: the answer for the transform last asked.
    mutable const Transform* _rectOf = nullptr;
    mutable RectTransform* _rect = nullptr;
};

// Mixes a value into a look key (Graphic::LookKey, the UI renderer's canvas keys).
inline uint64_t UiLookKey(uint64_t key, uint64_t value) {
    key ^= value + 0x9E3779B97F4A7C15ull + (key << 6) + (key >> 2);
    return key * 0x100000001B3ull;
}
inline uint64_t UiLookKey(uint64_t key, float value) {
    uint32_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    __builtin_memcpy(&bits, &value, sizeof bits);
    return UiLookKey(key, static_cast<uint64_t>(bits));
}
inline uint64_t UiLookKey(uint64_t key, const void* p) {
    return UiLookKey(key, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)));
}

// Where a screen point meets the plane of `rt` and the point in its local space; false when
// the plane is seen edge-on (or behind a perspective camera).
bool ScreenPointToLocalPointInRectangle(const RectTransform* rt, Vector2 screenPoint,
                                        const Camera* camera, Vector2& localPoint,
                                        Vector3* worldHit = nullptr, float* distance = nullptr);

}  // namespace engine
