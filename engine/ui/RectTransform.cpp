/*
 * Keeps the layout fields and localPosition in step in both directions. Setters change the fields
 * and reach WriteLocal, which computes localPosition; OnTransformChanged turns positions written
 * by other code back into an anchored position. _writing tells the two directions apart, and
 * _writtenLocal and _layoutParent hold the state to compare against. Changes that can alter the
 * rectangle also run down through the RectTransform children.
 */
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
const RectTransform* AsRect(const Transform* t) {
    return dynamic_cast<const RectTransform*>(t);
}
}  // namespace

Vector2 RectTransform::parentSize() const {
    const RectTransform* p = AsRect(parent());
    return p ? p->size() : Vector2{};
}

Vector2 RectTransform::size() const {
    const Vector2 ps = parentSize();
    return {ps.x * (_anchorMax.x - _anchorMin.x) + _sizeDelta.x,
            ps.y * (_anchorMax.y - _anchorMin.y) + _sizeDelta.y};
}

Rect RectTransform::rect() const {
    const Vector2 s = size();
    return {-_pivot.x * s.x, -_pivot.y * s.y, s.x, s.y};
}

// The point in the parent's local space that the anchored position counts from: the pivot's
// fraction of the way between the anchors. For a parent spanning -200 to 200, anchors 0 and 1 and
// pivot 0.25 give -100.
Vector2 RectTransform::AnchorReference() const {
    const RectTransform* p = AsRect(parent());
    if (!p) return {};
    const Rect pr = p->rect();
    return {pr.x + pr.width * (_anchorMin.x + (_anchorMax.x - _anchorMin.x) * _pivot.x),
            pr.y + pr.height * (_anchorMin.y + (_anchorMax.y - _anchorMin.y) * _pivot.y)};
}

void RectTransform::WriteLocal() {
    const Vector2 xy = AnchorReference() + _anchoredPosition;
    const Vector3 local{xy.x, xy.y, _z};
    // Recorded before the early return, because the parent may be new even when the position is
    // not; OnTransformChanged would otherwise keep seeing a re-parenting.
    _writtenLocal = local;
    _layoutParent = parent();
    if (localPosition() == local) return;
    // While this is set OnTransformChanged returns at once, so our own write is not taken for a
    // move by other code.
    _writing = true;
    SetLocalPosition(local);
    _writing = false;
}

void RectTransform::RelayoutChildren() {
    for (Transform* c : children()) {
        // A plain Transform ends the descent: rectangles below it see a zero parent size, so their
        // layout does not depend on ours.
        if (auto* rc = dynamic_cast<RectTransform*>(c)) {
            rc->WriteLocal();
            rc->RelayoutChildren();
        }
    }
}

void RectTransform::ApplyLayout() {
    WriteLocal();
    MarkDirty();  // the size may have changed without the position: caches must see it
    RelayoutChildren();
}

// The inverse of WriteLocal: the reference point is subtracted, so a later relayout under the same
// parent rectangle leaves the element where the code put it.
void RectTransform::Adopt(Vector3 local) {
    _anchoredPosition = local.XY() - AnchorReference();
    _z = local.z;
    _writtenLocal = local;
}

void RectTransform::OnTransformChanged() {
    if (_writing) return;
    const Vector3 local = localPosition();
    if (parent() != _layoutParent) {
        // Re-parented. Unchanged local coordinates mean "keep my layout" (SetParent without
        // keeping the world pose, as loaders and Instantiate do); changed ones mean the world
        // pose was kept, so the anchored position is whatever now puts us there.
        if (local == _writtenLocal) {
            WriteLocal();
        } else {
            _layoutParent = parent();
            Adopt(local);
        }
        // Our size depends on the parent's through the anchors, so the children may need new
        // positions too.
        RelayoutChildren();
        return;
    }
    // A change of rotation or scale alone leaves the position equal and the layout untouched.
    if (local != _writtenLocal) Adopt(local);
}

void RectTransform::SetAnchorMin(Vector2 v) {
    _anchorMin = v;
    ApplyLayout();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    _anchorMax = v;
    ApplyLayout();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    _anchorMin = min;
    _anchorMax = max;
    ApplyLayout();
}
void RectTransform::SetPivot(Vector2 v) {
    _pivot = v;
    ApplyLayout();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    _anchoredPosition = v;
    // Moving does not change the rectangle, so the children keep their local positions and need no
    // relayout.
    WriteLocal();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    _sizeDelta = v;
    ApplyLayout();
}

// For an anchored x of 10, a size delta of 100 and a centred pivot, the offsets are -40 and 60.
Vector2 RectTransform::offsetMin() const {
    return _anchoredPosition - Vector2::Scale(_sizeDelta, _pivot);
}
Vector2 RectTransform::offsetMax() const {
    return _anchoredPosition + Vector2::Scale(_sizeDelta, Vector2{1, 1} - _pivot);
}
// Moves the lower left corner and keeps the other. From offsets -40 and 60, setting -60 grows the
// delta to 120 and moves the anchored x to 0, so the maximum stays 60.
void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 offset = v - offsetMin();
    _sizeDelta -= offset;
    _anchoredPosition += Vector2::Scale(offset, Vector2{1, 1} - _pivot);
    ApplyLayout();
}
void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 offset = v - offsetMax();
    _sizeDelta += offset;
    _anchoredPosition += Vector2::Scale(offset, _pivot);
    ApplyLayout();
}

void RectTransform::GetLocalCorners(Vector3 c[4]) const {
    const Rect r = rect();
    c[0] = {r.xMin(), r.yMin(), 0};
    c[1] = {r.xMin(), r.yMax(), 0};
    c[2] = {r.xMax(), r.yMax(), 0};
    c[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 c[4]) const {
    GetLocalCorners(c);
    const Matrix4& m = LocalToWorld();
    for (int i = 0; i < 4; ++i) c[i] = m.MultiplyPoint3x4(c[i]);
}

// Solves size() for the size delta, so the result holds until the parent's size changes under
// stretched anchors.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float s) {
    const Vector2 ps = parentSize();
    if (axis == Axis::Horizontal)
        _sizeDelta.x = s - ps.x * (_anchorMax.x - _anchorMin.x);
    else
        _sizeDelta.y = s - ps.y * (_anchorMax.y - _anchorMin.y);
    ApplyLayout();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float s) {
    const bool horizontal = edge == Edge::Left || edge == Edge::Right;
    const bool far = edge == Edge::Right || edge == Edge::Top;  // anchored at 1 on the axis
    const float anchor = far ? 1.0f : 0.0f;
    if (horizontal) {
        _anchorMin.x = _anchorMax.x = anchor;
        _sizeDelta.x = s;
        // Right edge, inset 10, size 100, centred pivot: the position is -60, which puts the right
        // side at -10.
        _anchoredPosition.x = far ? -inset - s * (1 - _pivot.x) : inset + s * _pivot.x;
    } else {
        _anchorMin.y = _anchorMax.y = anchor;
        _sizeDelta.y = s;
        _anchoredPosition.y = far ? -inset - s * (1 - _pivot.y) : inset + s * _pivot.y;
    }
    ApplyLayout();
}

}  // namespace engine
