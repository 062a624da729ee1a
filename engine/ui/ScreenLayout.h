// Layout that follows the device rather than the design size. SafeArea fits its rectangle to the
// part of the screen no notch, rounded corner or home bar covers, so the HUD placed inside it is
// never clipped; LandscapeLayout gives an element a second placement for screens wider than
// tall. Both re-apply at the start of every frame (after the canvases fit the screen), so a
// rotation or a window resize takes effect before any game code runs that frame.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class RectTransform;

// Put it on a full-screen child of a screen-space overlay canvas; its own anchors and offsets
// are overwritten.
class SafeArea : public Component {
public:
    template <class F>
    void Fields(F&) {}

    // Writes the current safe area into the rectangle.
    void Apply();
    // Every enabled SafeArea and LandscapeLayout, in that order (the frame hook calls it).
    static void ApplyAll();
    static void Reset();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// The authored RectTransform is the portrait placement; these fields are the landscape one.
class LandscapeLayout : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    template <class F>
    void Fields(F& f) {
        f("anchorMin", anchorMin);
        f("anchorMax", anchorMax);
        f("pivot", pivot);
        f("anchoredPosition", anchoredPosition);
        f("sizeDelta", sizeDelta);
    }

    // Landscape when the screen is wider than tall.
    static bool IsLandscape();
    // Switches the placement when the orientation differs from the one last applied.
    void Apply();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Placement {
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    };
    void Place(const Placement& p);
    Placement _portrait{};
    int _applied = -1;  // -1 none yet, 0 portrait, 1 landscape
};

}  // namespace engine
