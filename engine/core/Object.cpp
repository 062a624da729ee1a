/*
 * Implements the object tree: components on GameObjects, Transforms linked as parents and
 * children, and the scene that owns the objects. Changes are made in the tree's own data first and
 * then reported to Runtime, which handles activation, hooks and destruction. Calls that depend on
 * a previous state, such as SetActive and SetParent, sample it before changing anything. World
 * matrices are cached and rebuilt on demand after MarkDirty.
 */
#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"

namespace engine {

// ---- Component -----------------------------------------------------------------------------

bool Component::isActiveAndEnabled() const {
    // _gameObject is null until the component is added to an object, so it is tested before the
    // walk up the tree.
    return _enabled && !_destroyed && _gameObject && _gameObject->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
    // An unchanged value returns here, so Runtime hears of real changes only.
    if (_enabled == value || _destroyed) return;
    _enabled = value;
    Runtime::HierarchyChanged();
    Runtime::OnComponentEnabledChanged(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (_destroyed || !_gameObject) return {};
    // The life token is the GameObject's, while this names the component as host, which is what
    // StopAllRoutines stops by.
    return Routines::Start(std::move(routine), _gameObject->GetLifeToken(), this);
}

void Component::StopAllRoutines() {
    Routines::StopAllOf(this);
}

// ---- GameObject ----------------------------------------------------------------------------

GameObject::GameObject(std::string name)
    : _name(std::move(name)), _instanceId(Runtime::NextInstanceId()) {
    // Built by hand because AddComponent's Transform branch needs an existing Transform to
    // replace. This puts it in slot 0 of _components, where that branch expects it.
    auto t = std::make_unique<Transform>();
    t->_gameObject = this;
    t->_sequence = Runtime::NextSequence();
    _transform = t.get();
    _components.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Token holders share the ObjectLife, so they can still read this flag once the object is
    // gone.
    _life->alive = false;
}

GameObject* GameObject::Create(const std::string& name) {
    Scene* scene = Runtime::ActiveScene();
    if (!scene) {
        Log::Error("engine: GameObject::Create(\"%s\") with no scene loaded", name.c_str());
        return nullptr;
    }
    // The scene takes ownership and sets _scene before the object is activated.
    GameObject* go = scene->Adopt(std::make_unique<GameObject>(name));
    Runtime::ActivateObjects({go});
    return go;
}

void GameObject::SetTag(std::string t) {
    if (t == _tag) return;
    _tag = std::move(t);
    Runtime::HierarchyChanged();
}

bool GameObject::activeInHierarchy() const {
    // The walk starts at this object's own Transform, so its own flag counts as well as every
    // ancestor's.
    for (const Transform* t = _transform; t; t = t->parent())
        if (!t->gameObject()->_activeSelf) return false;
    return !_destroyed;
}

void GameObject::SetActive(bool value) {
    if (_activeSelf == value || _destroyed) return;
    // Asked before anything changes, so a refused activation leaves the flag as it was.
    if (value && _live && Runtime::RefuseActivation(this, "SetActive(true)")) return;
    // Taken before the flag flips so Runtime can compare. Under an inactive parent it is false,
    // and the object stays inactive whatever its own flag says.
    const bool was = activeInHierarchy();
    _activeSelf = value;
    Runtime::HierarchyChanged();
    if (_live) Runtime::OnActiveChanged(this, was);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
    // A refused component is freed on return, since c still owns it.
    if (!c || _destroyed) return nullptr;
    Component* raw = c.get();
    raw->_gameObject = this;
    raw->_sequence = Runtime::NextSequence();
    if (auto* t = dynamic_cast<Transform*>(raw)) {
        // A RectTransform replaces the plain Transform and takes over its place in the tree.
        Transform* old = _transform;
        t->_parent = old->_parent;
        t->_children = old->_children;
        t->_localPosition = old->_localPosition;
        t->_localRotation = old->_localRotation;
        t->_localScale = old->_localScale;
        // The children must point at the new Transform, or their world matrices would still follow
        // the old one.
        for (Transform* ch : t->_children) ch->_parent = t;
        if (old->_parent)
            std::replace(old->_parent->_children.begin(), old->_parent->_children.end(), old, t);
        // Moved out before the slot is overwritten; otherwise the assignment would free the old
        // Transform at once, while stale pointers may still read it.
        std::unique_ptr<Component> replaced = std::move(_components[0]);
        _components[0] = std::move(c);
        _transform = t;
        Runtime::RetireReplacedTransform(std::move(replaced));
        return raw;
    }
    _components.push_back(std::move(c));
    Runtime::HierarchyChanged();
    if (_live) Runtime::OnComponentAdded(raw);
    return raw;
}

// ---- Transform -----------------------------------------------------------------------------

void Transform::MarkDirty() {
    // Goes through the whole subtree even where nodes are already dirty, so every descendant's
    // version rises and its OnTransformChanged runs on each change.
    _dirty = true;
    ++_version;
    OnTransformChanged();
    for (Transform* c : _children) c->MarkDirty();
}

const Matrix4& Transform::LocalToWorld() const {
    if (_dirty) {
        const Matrix4 local = Matrix4::TRS(_localPosition, _localRotation, _localScale);
        // The parent rebuilds its own matrix first if needed, so a read costs at most one rebuild
        // per dirty ancestor, however many setters ran before it.
        _localToWorld = _parent ? _parent->LocalToWorld() * local : local;
        _dirty = false;
    }
    return _localToWorld;
}

void Transform::SetLocalPosition(Vector3 p) {
    _localPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(Quaternion q) {
    _localRotation = q;
    MarkDirty();
}
void Transform::SetLocalScale(Vector3 s) {
    _localScale = s;
    MarkDirty();
}

void Transform::SetPosition(Vector3 world) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(world) : world);
}

Quaternion Transform::rotation() const {
    Quaternion q = _localRotation;
    // Each ancestor multiplies from the left: for a child c under p under g the result is g * p *
    // c.
    for (const Transform* p = _parent; p; p = p->_parent) q = p->_localRotation * q;
    return q;
}

void Transform::SetRotation(Quaternion world) {
    // The inverse cancels the parent's part when rotation() multiplies it back in.
    SetLocalRotation(_parent ? _parent->rotation().Inverse() * world : world);
}

Vector3 Transform::lossyScale() const {
    Vector3 s = _localScale;
    // A product per axis that ignores rotation: a local x of 3 under a parent x of 2 gives 6.
    for (const Transform* p = _parent; p; p = p->_parent) s = Vector3::Scale(p->_localScale, s);
    return s;
}

void Transform::LookAt(Vector3 target, Vector3 up) {
    const Vector3 d = target - position();
    // The length is squared, so this means closer than about 0.000001 units.
    if (d.SqrLength() < 1e-12f) return;  // looking at itself: keep the rotation
    SetRotation(Quaternion::LookRotation(d, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent || parent == this) return;
    for (Transform* p = parent; p; p = p->_parent)
        if (p == this) return;  // would make a cycle
    GameObject* go = gameObject();
    // The active state and world values must be read while the old parent chain is still linked.
    const bool wasActive = go->activeInHierarchy();
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    if (_parent) {
        auto& sib = _parent->_children;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    _parent = parent;
    if (parent) parent->_children.push_back(this);
    Runtime::OnParentChanged(go);
    if (worldPositionStays) {
        _localPosition = parent ? parent->InverseTransformPoint(wp) : wp;
        _localRotation = parent ? parent->rotation().Inverse() * wr : wr;
        // Dividing by the new parent's scale keeps the world size: 6 under a parent of 2 becomes
        // 3. An axis where the parent is 0 keeps the world value instead of dividing by zero.
        const Vector3 ps = parent ? parent->lossyScale() : Vector3::One();
        _localScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                       ps.z != 0 ? ws.z / ps.z : ws.z};
    }
    // Needed even when the local values are kept, because the new parent changes the world matrix.
    MarkDirty();
    if (go->_live) Runtime::OnActiveChanged(go, wasActive);
}

int Transform::GetSiblingIndex() const {
    if (!_parent) return 0;
    const auto& s = _parent->_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& s = _parent->_children;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The index counts places after the removal: in A, B, C, moving A to 1 gives B, A, C. Clamping
    // keeps the insert within the list.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    Runtime::HierarchyChanged();  // the draw and ray-cast order follow the sibling order
}

void Transform::SetAsLastSibling() {
    // The count still includes this child, so with three siblings 3 is passed and clamped to 2,
    // the end.
    if (_parent) SetSiblingIndex(static_cast<int>(_parent->_children.size()));
}

Transform* Transform::Find(const std::string& childName) const {
    // Looks at direct children only, inactive ones included; the first match in sibling order
    // wins.
    for (Transform* c : _children)
        if (c->gameObject()->name() == childName) return c;
    return nullptr;
}

// ---- Free functions ------------------------------------------------------------------------

void Destroy(GameObject* object) {
    if (object) Runtime::QueueDestroy(object);
}
void Destroy(Component* component) {
    if (component) Runtime::QueueDestroy(component);
}
void DestroyImmediate(GameObject* object) {
    if (object) Runtime::DestroyNow(object);
}
void DestroyImmediate(Component* component) {
    if (component) Runtime::DestroyNow(component);
}
void DontDestroyOnLoad(GameObject* object) {
    if (object) Runtime::MarkDontDestroyOnLoad(object);
}

// ---- Scene ---------------------------------------------------------------------------------

Scene::~Scene() = default;

std::string Scene::name() const {
    // The folder is cut before the extension, so a dot in a folder name does no harm:
    // "a.b/One.json" gives "One". Only the last extension goes.
    std::string n = _path;
    const size_t slash = n.find_last_of('/');
    if (slash != std::string::npos) n = n.substr(slash + 1);
    const size_t dot = n.find_last_of('.');
    if (dot != std::string::npos) n = n.substr(0, dot);
    return n;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    // Destroyed objects stay in _objects until their memory is freed, so they must be filtered
    // out.
    for (const auto& o : _objects)
        if (!o->_destroyed && !o->transform()->parent()) roots.push_back(o.get());
    return roots;
}

GameObject* Scene::Adopt(std::unique_ptr<GameObject> object) {
    GameObject* raw = object.get();
    Runtime::HierarchyChanged();
    raw->_scene = this;
    // raw stays valid as the list grows, since only the owning pointers move, not the objects.
    _objects.push_back(std::move(object));
    return raw;
}

}  // namespace engine
