// Canvas: the root of a user-interface tree. Screen-space overlay canvases are sized to the
// screen every frame (an element's world position is then its screen position in pixels) and
// drawn over everything; world-space canvases are placed like any object and drawn with a
// camera. CanvasScaler sets an overlay canvas's scale from a reference resolution; CanvasGroup
// fades a subtree and can make it ignore the pointer. The event system and the UI renderer ask
// Canvas for its graphics in draw order.
#pragma once

#include <vector>

#include "engine/assets/Fields.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Graphic;
class CanvasGroup;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
template <>
struct EnumNames<RenderMode> {
    static constexpr std::array names{"ScreenSpaceOverlay", "WorldSpace"};
};

// One graphic as the canvas sees it this moment: its place in draw order and what the canvas
// groups above it say.
struct CanvasEntry {
    Graphic* graphic = nullptr;
    float alpha = 1;             // product of the CanvasGroup alphas above
    bool blocksRaycasts = true;  // no CanvasGroup above turns ray casts off
};

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;           // higher draws later and is hit first
    Camera* worldCamera = nullptr;  // world space: ray casts and drawing; main camera if unset

    template <class F>
    void Fields(F& f) {
        f("renderMode", renderMode);
        f("sortingOrder", sortingOrder);
        f("worldCamera", worldCamera);
        f("scaleFactor", _scaleFactor);  // overlay scale when there is no CanvasScaler
    }

    RectTransform* rectTransform() const;
    // Pixels per canvas unit of an overlay canvas (CanvasScaler's result, else the field).
    float scaleFactor() const { return _scaleFactor; }
    void SetScaleFactor(float s) { _scaleFactor = s; }
    // Only root canvases draw and take ray casts; a canvas inside another is part of it.
    bool isRootCanvas() const;
    // The camera for converting screen points: none for overlays.
    Camera* eventCamera() const;
    // Different every time a canvas is enabled, so caches never take a new canvas for an old one.
    uint64_t enableSerial() const { return _enableSerial; }

    // The enabled graphics below this canvas, back to front (hierarchy order). `out` is
    // cleared first and keeps its capacity.
    void CollectGraphics(std::vector<CanvasEntry>& out) const;
    // The graphics below this canvas that the canvas groups let ray casts reach, back to front,
    // each with its place in CollectGraphics's order. Kept between calls and collected again
    // only when the hierarchy or a group's ray-cast settings change, so a pointer held over
    // the board asks every frame without walking the tree. Valid until the next call.
    struct RaycastTarget {
        Graphic* graphic = nullptr;
        int depth = 0;
    };
    const std::vector<RaycastTarget>& RaycastTargets() const;

    // Enabled canvases (nested ones too: filter with isRootCanvas), in the order enabled.
    static const std::vector<Canvas*>& activeCanvases();
    // True when `a` draws before `b`: world-space canvases first, then overlays; within each,
    // ascending sortingOrder, then the order the canvases were enabled.
    static bool DrawsBefore(const Canvas* a, const Canvas* b);
    // Sizes every overlay canvas to the screen, and gives a canvas that was switched to world
    // space its own rectangle back. Runs each frame after input, when a canvas is enabled, and
    // before ray casts and drawing (so code that changes renderMode is seen at once).
    static void UpdateOverlays();
    static void Reset();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void FitToScreen();
    void RestoreOwnRect();
    // CollectGraphics, also listing every canvas group met on the way when `groups` is given.
    void CollectWithGroups(std::vector<CanvasEntry>& out,
                           std::vector<const CanvasGroup*>* groups) const;

    // The rectangle as it was before the screen took it over. A canvas made in code is an
    // overlay when it is enabled (AddComponent runs OnEnable before the caller can set
    // renderMode), so a world-space canvas must be able to get its authored placement back.
    struct OwnRect {
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        float z = 0;
        Vector3 scale;
        Quaternion rotation;
    };
    OwnRect _ownRect;
    bool _screenDriven = false;  // FitToScreen has replaced the rectangle
    float _scaleFactor = 1;
    uint64_t _enableSerial = 0;
    // isRootCanvas's last answer and what it depended on.
    mutable bool _root = true, _rootKnown = false;
    mutable uint64_t _rootVersion = 0;  // a digest of the parent chain
    mutable uint64_t _rootChanges = 0;
    // RaycastTargets's list and what it depended on.
    mutable std::vector<RaycastTarget> _targets;
    mutable std::vector<const CanvasGroup*> _targetGroups;  // the groups walked collecting it
    mutable uint64_t _targetsKey = 0;
    mutable bool _targetsKnown = false;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
template <>
struct EnumNames<ScaleMode> {
    static constexpr std::array names{"ConstantPixelSize", "ScaleWithScreenSize"};
};

class CanvasScaler : public Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};  // the layout's design size in pixels
    float matchWidthOrHeight = 0;  // 0 scales with the width, 1 with the height, between blends
    float scaleFactor = 1;         // ConstantPixelSize: the fixed scale

    template <class F>
    void Fields(F& f) {
        f("uiScaleMode", uiScaleMode);
        f("referenceResolution", referenceResolution);
        f("matchWidthOrHeight", matchWidthOrHeight);
        f("scaleFactor", scaleFactor);
    }

    // Blends the width and height ratios in log space, so a screen twice as wide and half as
    // tall as the reference scales by 1 at match 0.5.
    float ComputeScaleFactor(float screenWidth, float screenHeight) const;
};

class CanvasGroup : public Component {
public:
    float alpha = 1;             // multiplies the alpha of every graphic below
    bool interactable = true;    // false: selectables below ignore the pointer
    bool blocksRaycasts = true;  // false: graphics below are not hit by ray casts
    bool ignoreParentGroups = false;

    template <class F>
    void Fields(F& f) {
        f("alpha", alpha);
        f("interactable", interactable);
        f("blocksRaycasts", blocksRaycasts);
        f("ignoreParentGroups", ignoreParentGroups);
    }
};

}  // namespace engine
