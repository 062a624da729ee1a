// The transform of a user-interface element: a rectangle placed relative to its parent's
// rectangle by anchors (fractions of the parent), a pivot (fraction of itself), an anchored
// position (pivot relative to the anchor point) and a size delta (size beyond what the anchors
// span). It drives Transform::localPosition, so world positions stay ordinary transforms; on a
// screen-space overlay canvas a world position is a screen position in pixels.
// Scene files: "transform": {"type": "RectTransform", "anchorMin": [0, 1], ...}.
#pragma once

#include "engine/core/Object.h"
#include "engine/math/Ray.h"

namespace engine {

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Top, Bottom };

    Vector2 anchorMin() const { return _anchorMin; }
    Vector2 anchorMax() const { return _anchorMax; }
    Vector2 pivot() const { return _pivot; }
    Vector2 anchoredPosition() const { return _anchoredPosition; }
    Vector2 sizeDelta() const { return _sizeDelta; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);

    // Corners of the rectangle relative to the anchors (left-bottom and right-top).
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // The rectangle in this transform's local space (the pivot is the origin).
    Rect rect() const;
    Vector2 size() const;
    // Size of the parent's rectangle; zero under a plain Transform or at the root.
    Vector2 parentSize() const;
    // Bottom left, top left, top right, bottom right.
    void GetLocalCorners(Vector3 corners[4]) const;
    void GetWorldCorners(Vector3 corners[4]) const;

    // Makes the size along `axis` equal `size` with the anchors as they are.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one parent edge, `inset` pixels in, `size` pixels along the axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    template <class F>
    void Fields(F& f) {
        f("anchorMin", _anchorMin);
        f("anchorMax", _anchorMax);
        f("pivot", _pivot);
        f("anchoredPosition", _anchoredPosition);
        f("sizeDelta", _sizeDelta);
        f("z", _z);  // local z (depth on world-space canvases)
        // The position comes from the layout, so only rotation and scale are read.
        Quaternion rotation = localRotation();
        Vector3 scale = localScale();
        f("rotation", rotation);  // Euler degrees, = (0, 0, 0)
        f("scale", scale);
        SetLocalRotation(rotation);
        SetLocalScale(scale);
        ApplyLayout();
    }

protected:
    void OnTransformChanged() override;

private:
    friend class Canvas;
    // Writes localPosition from the anchored position under the current parent.
    void WriteLocal();
    // Our rectangle changed: children keep their anchored positions and follow.
    void RelayoutChildren();
    void ApplyLayout();
    // Takes a localPosition that code wrote directly as the new anchored position and z.
    void Adopt(Vector3 local);
    Vector2 AnchorReference() const;

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition;
    Vector2 _sizeDelta{100, 100};
    float _z = 0;
    // What WriteLocal last wrote and under which parent: a different localPosition means code
    // moved the element directly (a tween, SetPosition), and the anchored position follows.
    Vector3 _writtenLocal;
    const Transform* _layoutParent = nullptr;
    bool _writing = false;
};

}  // namespace engine
