// Position, rotation and scale of a GameObject relative to its parent, with cached world
// matrices. Every object has exactly one (a RectTransform for user-interface objects).
#pragma once

#include <string>
#include <vector>

#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

class Transform : public Component {
public:
    Transform() { SkipFrameHooks(); }

    Transform* parent() const { return _parent; }
    const std::vector<Transform*>& children() const { return _children; }
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int i) const { return _children.at(static_cast<size_t>(i)); }
    // Keeps the world pose by default, like re-parenting in an editor.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    Transform* Find(const std::string& childName) const;

    Vector3 localPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 p);
    Quaternion localRotation() const { return _localRotation; }
    void SetLocalRotation(Quaternion q);
    Vector3 localScale() const { return _localScale; }
    void SetLocalScale(Vector3 s);
    Vector3 localEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    Vector3 position() const { return LocalToWorld().GetPosition(); }
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(Quaternion world);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // World scale as far as a rotated, scaled hierarchy allows (exact without skew).
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }

    Vector3 TransformPoint(Vector3 p) const { return LocalToWorld().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return WorldToLocal().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(Vector3 eulerDegrees) {
        SetLocalRotation(_localRotation * Quaternion::Euler(eulerDegrees));
    }
    void LookAt(Vector3 worldTarget, Vector3 up = Vector3::Up());

    const Matrix4& LocalToWorld() const;
    Matrix4 WorldToLocal() const { return LocalToWorld().Inverse(); }

    // Bumped on every change of this transform or a parent; lets caches (colliders, canvases)
    // skip work when nothing moved.
    uint32_t version() const { return _version; }

    // Local pose as authored in content files (rotation in Euler degrees).
    template <class F>
    void Fields(F& f) {
        f("position", _localPosition);
        f("rotation", _localRotation);
        f("scale", _localScale);
        _dirty = true;
    }

protected:
    void MarkDirty();
    virtual void OnTransformChanged() {}

private:
    friend class GameObject;
    friend class Runtime;

    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale{1, 1, 1};
    mutable Matrix4 _localToWorld;
    mutable bool _dirty = true;
    uint32_t _version = 1;
};

}  // namespace engine
