// The scene-object model the game is written against: GameObject (a named node with a layer,
// an active flag, a Transform and components), Component (hooks Awake, OnEnable, Start,
// Update, LateUpdate, OnDisable, OnDestroy, driven only by the engine), and the free functions
// Destroy / DestroyImmediate / DontDestroyOnLoad. Scenes own objects; when their memory goes
// away is the rule in Lifetime.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Scene;
class Transform;
class Runtime;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject* gameObject() const { return _gameObject; }
    Transform* transform() const;
    bool enabled() const { return _enabled; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;
    bool IsDestroyed() const { return _destroyed; }

    template <class T>
    T* GetComponent() const;

    // Lower runs first among Start, Update and LateUpdate; ties run in scene order.
    virtual int ExecutionOrder() const { return 0; }

    // Starts a routine hosted by this component: it runs at once up to its first wait and is
    // ended when the component's object is destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopAllRoutines();

protected:
    // Components with no Update or LateUpdate (transforms, colliders, data holders) call this in
    // their constructor so the frame loop never visits them.
    void SkipFrameHooks() { _skipFrameHooks = true; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Runtime;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _onEnableCalled = false;  // between OnEnable and OnDisable
    bool _started = false;
    bool _startQueued = false;
    bool _destroyed = false;
    bool _destroyQueued = false;
    bool _skipFrameHooks = false;
    uint64_t _sequence = 0;  // creation order, breaks execution-order ties
    int _updateIndex = -1;   // slot in the runtime's update list, -1 when not listed
};

class GameObject {
public:
    explicit GameObject(std::string name = "GameObject");
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    // A new empty object at the root of the active scene, created active.
    static GameObject* Create(const std::string& name = "GameObject");

    const std::string& name() const { return _name; }
    void SetName(std::string n) { _name = std::move(n); }
    const std::string& tag() const { return _tag; }
    void SetTag(std::string t);
    int layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    Transform* transform() const { return _transform; }
    Scene* scene() const { return _scene; }
    uint64_t GetInstanceID() const { return _instanceId; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const;
    // Off: OnDisable at once for every enabled component below. On: Awake (first time) and
    // OnEnable at once, Start at the next frame.
    void SetActive(bool value);

    bool IsDestroyed() const { return _destroyed; }
    LifeToken GetLifeToken() const { return _life; }

    // Adds a component; on an active object it receives Awake and OnEnable before this returns.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<A>(args)...)));
    }
    Component* AddComponent(std::unique_ptr<Component> c);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (!c->_destroyed)
                if (T* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : _components)
            if (!c->_destroyed)
                if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // This object first, then its children depth first. Inactive objects are skipped unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // This object first, then its parents.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

private:
    friend class Runtime;
    friend class Scene;
    friend class Transform;

    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _destroyed = false;
    bool _destroyQueued = false;
    bool _dontDestroyOnLoad = false;
    bool _live = false;  // hooks run for this object (false while a loader is still building it)
    uint64_t _instanceId;
    Scene* _scene = nullptr;
    Transform* _transform = nullptr;  // always _components[0]
    std::vector<std::unique_ptr<Component>> _components;
    std::shared_ptr<ObjectLife> _life = std::make_shared<ObjectLife>();
};

// Deferred to the end of the frame (OnDisable, then OnDestroy).
void Destroy(GameObject* object);
void Destroy(Component* component);
// At once.
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);
// Keeps the object (a root object) alive across single-mode scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine

#include "engine/core/Transform.h"

namespace engine {

inline Transform* Component::transform() const {
    return _gameObject->transform();
}

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : _transform->children())
        if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    GetComponents<T>(out);
    for (Transform* child : _transform->children())
        child->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = _transform; t; t = t->parent()) {
        const GameObject* go = t->gameObject();
        if (!includeInactive && !go->activeInHierarchy()) continue;
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

}  // namespace engine
