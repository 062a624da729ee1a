#include "engine/core/Runtime.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"

namespace engine {

namespace {
struct State {
    std::vector<std::unique_ptr<Scene>> scenes;
    Scene* active = nullptr;
    Scene* persistent = nullptr;
    // Kept as vectors that are swapped and cleared, never rebuilt: steady frames allocate nothing.
    std::vector<Component*> startQueue;
    std::vector<Component*> startBatch;
    std::vector<Component*> updates;  // sorted by (ExecutionOrder, sequence); nullptr = removed
    std::vector<Component*> pendingUpdates;
    bool walking = false;
    bool holes = false;
    std::vector<GameObject*> destroyQueue;
    std::vector<Component*> componentDestroyQueue;
    // Both counters restart with the run: two runs in one process give the same ids.
    uint64_t sequence = 1;
    uint64_t instanceId = 1;
    uint64_t hierarchyVersion = 1;  // never restarts (see HierarchyVersion)
};

State& S() {
    return Statics::StateOf<State>(&Runtime::Reset);
}

// Execution order between types, then creation order (objects in file order, components in
// their object's order).
struct OrderLess {
    bool operator()(const Component* a, const Component* b) const;
};
}  // namespace

}  // namespace engine

namespace engine {

bool OrderLess::operator()(const Component* a, const Component* b) const {
    const int oa = a->ExecutionOrder(), ob = b->ExecutionOrder();
    if (oa != ob) return oa < ob;
    return Runtime::SequenceOf(a) < Runtime::SequenceOf(b);
}

uint64_t Runtime::SequenceOf(const Component* c) {
    return c->_sequence;
}
uint64_t Runtime::NextSequence() {
    return S().sequence++;
}
uint64_t Runtime::NextInstanceId() {
    return S().instanceId++;
}
uint64_t Runtime::HierarchyVersion() {
    return S().hierarchyVersion;
}
void Runtime::HierarchyChanged() {
    ++S().hierarchyVersion;
}

Scene* Runtime::ActiveScene() {
    return S().active;
}
void Runtime::SetActiveScene(Scene* scene) {
    HierarchyChanged();  // searches visit the active scene first
    S().active = scene;
}
const std::vector<std::unique_ptr<Scene>>& Runtime::LoadedScenes() {
    return S().scenes;
}
int Runtime::UpdateListSize() {
    int n = 0;
    for (Component* c : S().updates) n += c != nullptr;
    return n;
}

Scene* Runtime::AddScene(std::unique_ptr<Scene> scene) {
    auto& s = S();
    Scene* raw = scene.get();
    HierarchyChanged();
    s.scenes.push_back(std::move(scene));
    if (!s.active) s.active = raw;
    return raw;
}

Scene* Runtime::PersistentScene() {
    auto& s = S();
    if (!s.persistent) {
        HierarchyChanged();
        s.scenes.push_back(std::make_unique<Scene>("DontDestroyOnLoad", -1));
        s.persistent = s.scenes.back().get();
    }
    return s.persistent;
}

Scene* Runtime::PersistentSceneIfAny() {
    return S().persistent;
}

// ---- Update list ---------------------------------------------------------------------------

void Runtime::ListForUpdate(Component* c) {
    auto& s = S();
    if (c->_updateIndex >= 0 || c->_skipFrameHooks) return;
    if (s.walking) {
        if (std::find(s.pendingUpdates.begin(), s.pendingUpdates.end(), c) ==
            s.pendingUpdates.end())
            s.pendingUpdates.push_back(c);
        return;
    }
    Compact();
    auto& v = s.updates;
    auto it = std::upper_bound(v.begin(), v.end(), c, OrderLess{});
    it = v.insert(it, c);
    for (auto i = it; i != v.end(); ++i) (*i)->_updateIndex = static_cast<int>(i - v.begin());
}

void Runtime::UnlistForUpdate(Component* c) {
    auto& s = S();
    if (c->_updateIndex >= 0) {
        s.updates[static_cast<size_t>(c->_updateIndex)] = nullptr;
        c->_updateIndex = -1;
        s.holes = true;
    }
    auto& p = s.pendingUpdates;
    p.erase(std::remove(p.begin(), p.end(), c), p.end());
}

void Runtime::Compact() {
    auto& s = S();
    if (!s.holes || s.walking) return;
    auto& v = s.updates;
    v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
    for (size_t i = 0; i < v.size(); ++i) v[i]->_updateIndex = static_cast<int>(i);
    s.holes = false;
}

void Runtime::FinishWalk() {
    auto& s = S();
    s.walking = false;
    Compact();
    if (s.pendingUpdates.empty()) return;
    std::vector<Component*> pending;
    pending.swap(s.pendingUpdates);
    for (Component* c : pending) ListForUpdate(c);
    pending.clear();
    s.pendingUpdates.swap(pending);  // keep the capacity for the next frame
}

// ---- Hooks ---------------------------------------------------------------------------------

void Runtime::EnableComponent(Component* c) {
    GameObject* go = c->_gameObject;
    if (c->_destroyed || !go->activeInHierarchy()) return;
    if (!c->_awoken) {
        c->_awoken = true;
        c->Awake();
        if (c->_destroyed || !go->activeInHierarchy()) return;
    }
    if (!c->_enabled || c->_onEnableCalled) return;
    c->_onEnableCalled = true;
    c->OnEnable();
    if (!c->_onEnableCalled || c->_destroyed) return;  // disabled itself inside OnEnable
    if (!c->_started) {
        if (!c->_startQueued) {
            c->_startQueued = true;
            S().startQueue.push_back(c);
        }
    } else {
        ListForUpdate(c);
    }
}

void Runtime::DisableComponent(Component* c) {
    if (!c->_onEnableCalled) return;
    c->_onEnableCalled = false;
    UnlistForUpdate(c);
    c->OnDisable();
}

void Runtime::ActivateSelf(GameObject* go) {
    // Index loop: a hook may add components to its own object.
    for (size_t i = 0; i < go->_components.size(); ++i) {
        if (!go->activeInHierarchy()) return;
        EnableComponent(go->_components[i].get());
    }
}

void Runtime::ActivateTree(GameObject* go) {
    if (!go->activeInHierarchy()) return;
    ActivateSelf(go);
    const std::vector<Transform*> kids = go->_transform->children();
    for (Transform* t : kids)
        if (t->gameObject()->_activeSelf) ActivateTree(t->gameObject());
}

void Runtime::DeactivateTree(GameObject* go) {
    for (size_t i = 0; i < go->_components.size(); ++i) DisableComponent(go->_components[i].get());
    const std::vector<Transform*> kids = go->_transform->children();
    for (Transform* t : kids)
        if (t->gameObject()->_activeSelf) DeactivateTree(t->gameObject());
}

void Runtime::ActivateObjects(const std::vector<GameObject*>& objects) {
    for (GameObject* go : objects) go->_live = true;
    if (!objects.empty() && RefuseActivation(objects.front(), "Awake/OnEnable")) return;
    for (GameObject* go : objects)
        if (!go->_destroyed && go->activeInHierarchy()) ActivateSelf(go);
}

void Runtime::OnComponentAdded(Component* c) {
    if (c->_gameObject->activeInHierarchy() && !RefuseActivation(c->_gameObject, "AddComponent"))
        EnableComponent(c);
}

void Runtime::OnActiveChanged(GameObject* go, bool was) {
    const bool now = go->activeInHierarchy();
    if (was && !now) DeactivateTree(go);
    if (!was && now && !RefuseActivation(go, "activation")) ActivateTree(go);
}

void Runtime::OnComponentEnabledChanged(Component* c) {
    if (!c->_gameObject->_live) return;
    if (!c->_enabled)
        DisableComponent(c);
    else if (!RefuseActivation(c->_gameObject, "SetEnabled(true)"))
        EnableComponent(c);
}

// ---- Frame steps ---------------------------------------------------------------------------

void Runtime::RunStarts() {
    auto& s = S();
    // Components enabled by a Start are started in the same step, so every component that exists
    // when Update begins has had its Start. The bound of 64 rounds only stops a Start that
    // enables a new component every time from hanging the frame; what is left waits a frame.
    for (int guard = 0; guard < 64 && !s.startQueue.empty(); ++guard) {
        s.startBatch.swap(s.startQueue);
        std::stable_sort(s.startBatch.begin(), s.startBatch.end(), OrderLess{});
        for (Component* c : s.startBatch) {
            c->_startQueued = false;
            if (c->_destroyed || !c->_onEnableCalled || c->_started) continue;
            c->_started = true;
            c->Start();
            if (c->_onEnableCalled && !c->_destroyed) ListForUpdate(c);
        }
        s.startBatch.clear();
    }
}

void Runtime::RunUpdates() {
    auto& s = S();
    Compact();
    s.walking = true;
    for (size_t i = 0; i < s.updates.size(); ++i)
        if (Component* c = s.updates[i]) c->Update();
    FinishWalk();
}

void Runtime::RunLateUpdates() {
    auto& s = S();
    Compact();
    s.walking = true;
    for (size_t i = 0; i < s.updates.size(); ++i)
        if (Component* c = s.updates[i]) c->LateUpdate();
    FinishWalk();
}

void Runtime::RunDeferredDestroys() {
    auto& s = S();
    // Destroys requested by OnDestroy handlers run in the same step (bounded like RunStarts, so
    // an OnDestroy that always destroys something new cannot hang the frame). Components go
    // before objects: a component destroyed together with its object gets its own OnDestroy
    // while its object is still whole.
    for (int guard = 0; guard < 64 && (!s.destroyQueue.empty() || !s.componentDestroyQueue.empty());
         ++guard) {
        std::vector<Component*> comps;
        comps.swap(s.componentDestroyQueue);
        for (Component* c : comps) DestroyNow(c);
        std::vector<GameObject*> objs;
        objs.swap(s.destroyQueue);
        for (GameObject* go : objs) DestroyNow(go);
    }
}

// ---- Destruction ---------------------------------------------------------------------------

void Runtime::QueueDestroy(GameObject* go) {
    if (go->_destroyed || go->_destroyQueued) return;
    go->_destroyQueued = true;
    S().destroyQueue.push_back(go);
}

void Runtime::QueueDestroy(Component* c) {
    if (c->_destroyed || c->_destroyQueued) return;
    if (c == c->_gameObject->_transform) {
        QueueDestroy(c->_gameObject);  // a transform goes with its object
        return;
    }
    c->_destroyQueued = true;
    S().componentDestroyQueue.push_back(c);
}

namespace {
void CollectTree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* t : go->transform()->children()) CollectTree(t->gameObject(), out);
}
}  // namespace

void Runtime::RetireReplacedTransform(std::unique_ptr<Component> old) {
    ForgetComponent(old.get());
    if (Scene* scene = old->_gameObject->_scene) scene->_deadComponents.push_back(std::move(old));
}

void Runtime::ReleasePersistentDead() {
    if (Scene* p = S().persistent) {
        p->_graveyard.clear();
        p->_deadComponents.clear();
    }
}

void Runtime::ForgetComponent(Component* c) {
    auto& s = S();
    UnlistForUpdate(c);
    if (c->_startQueued) {
        s.startQueue.erase(std::remove(s.startQueue.begin(), s.startQueue.end(), c),
                           s.startQueue.end());
        c->_startQueued = false;
    }
    if (c->_destroyQueued) {
        auto& q = s.componentDestroyQueue;
        q.erase(std::remove(q.begin(), q.end(), c), q.end());
    }
    Routines::StopAllOf(c);
    c->_destroyed = true;
}

void Runtime::DestroyNow(Component* c) {
    if (c->_destroyed) return;
    HierarchyChanged();
    GameObject* go = c->_gameObject;
    if (c == go->_transform) {
        DestroyNow(go);
        return;
    }
    DisableComponent(c);
    if (c->_awoken) c->OnDestroy();
    ForgetComponent(c);
    auto& list = go->_components;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            go->_scene->_deadComponents.push_back(std::move(*it));
            list.erase(it);
            break;
        }
}

void Runtime::DestroyNow(GameObject* root) {
    if (root->_destroyed) return;
    HierarchyChanged();
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    if (root->_live && root->activeInHierarchy()) DeactivateTree(root);
    for (GameObject* go : tree)
        for (size_t i = 0; i < go->_components.size(); ++i) {
            Component* c = go->_components[i].get();
            if (c->_awoken && !c->_destroyed) c->OnDestroy();
        }
    Transform* t = root->_transform;
    if (t->_parent) {
        auto& sib = t->_parent->_children;
        sib.erase(std::remove(sib.begin(), sib.end(), t), sib.end());
        t->_parent = nullptr;
    }
    auto& s = S();
    for (GameObject* go : tree) {
        for (auto& c : go->_components) ForgetComponent(c.get());
        go->_destroyed = true;
        go->_life->alive = false;
        if (go->_destroyQueued) {
            auto& q = s.destroyQueue;
            q.erase(std::remove(q.begin(), q.end(), go), q.end());
        }
        Scene* scene = go->_scene;
        auto& objs = scene->_objects;
        for (auto it = objs.begin(); it != objs.end(); ++it)
            if (it->get() == go) {
                scene->_graveyard.push_back(std::move(*it));
                objs.erase(it);
                break;
            }
    }
}

void Runtime::MarkDontDestroyOnLoad(GameObject* go) {
    // Only whole trees move; a child is kept with its root, as players of other engines expect.
    while (go->_transform->_parent) go = go->_transform->_parent->gameObject();
    if (go->_destroyed) return;
    MoveTreeToScene(go, PersistentScene());
}

void Runtime::MoveTreeToScene(GameObject* root, Scene* target) {
    // A child always lives in its parent's scene, so unloading a scene never frees an object
    // that a parent elsewhere still lists.
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    HierarchyChanged();
    for (GameObject* member : tree) {
        member->_dontDestroyOnLoad = target == S().persistent;
        Scene* from = member->_scene;
        if (from == target) continue;
        auto& objs = from->_objects;
        for (auto it = objs.begin(); it != objs.end(); ++it)
            if (it->get() == member) {
                target->_objects.push_back(std::move(*it));
                objs.erase(it);
                break;
            }
        member->_scene = target;
    }
}

void Runtime::OnParentChanged(GameObject* go) {
    HierarchyChanged();  // activity follows the parents
    Transform* parent = go->_transform->_parent;
    Scene* target = parent ? parent->gameObject()->_scene : nullptr;
    if (target && go->_scene && target != go->_scene) MoveTreeToScene(go, target);
}

bool Runtime::RefuseActivation(const GameObject* go, const char* what) {
    const Scene* scene = go->_scene;
    if (!scene || !scene->_unloading) return false;
    // Its OnDisable would never run, so whatever it subscribed to would outlive the scene.
    Log::Error(
        "engine: %s of \"%s\" refused: its scene \"%s\" is being unloaded, and an "
        "object enabled now would never be disabled",
        what, go->_name.c_str(), scene->_path.c_str());
    return true;
}

void Runtime::UnloadScene(Scene* scene) {
    auto& s = S();
    HierarchyChanged();
    scene->_unloading = true;
    // Snapshot: OnDisable handlers may create or destroy objects.
    std::vector<GameObject*> objs;
    for (auto& o : scene->_objects)
        if (!o->_destroyed) objs.push_back(o.get());
    for (GameObject* go : objs)
        if (!go->_destroyed && go->_live)
            for (size_t i = 0; i < go->_components.size(); ++i)
                DisableComponent(go->_components[i].get());
    for (GameObject* go : objs)
        if (!go->_destroyed)
            for (size_t i = 0; i < go->_components.size(); ++i) {
                Component* c = go->_components[i].get();
                if (c->_awoken && !c->_destroyed) c->OnDestroy();
            }
    // Objects created by those handlers belong to the dying scene too.
    for (auto& o : scene->_objects) {
        GameObject* go = o.get();
        DetachFromOtherScenes(go);
        for (auto& c : go->_components) ForgetComponent(c.get());
        go->_destroyed = true;
        go->_life->alive = false;
    }
    auto dropScene = [](auto& q) {
        q.erase(std::remove_if(q.begin(), q.end(), [](auto* p) { return p->_destroyed; }), q.end());
    };
    dropScene(s.destroyQueue);
    for (auto it = s.scenes.begin(); it != s.scenes.end(); ++it)
        if (it->get() == scene) {
            if (s.active == scene) s.active = nullptr;
            s.scenes.erase(it);
            break;
        }
}

void Runtime::DetachFromOtherScenes(GameObject* go) {
    // Moving trees keeps parent and child in one scene; this only guards a link made behind the
    // object model's back, so no survivor keeps a pointer into the freed scene.
    Transform* t = go->_transform;
    if (t->_parent && t->_parent->gameObject()->_scene != go->_scene) {
        auto& sib = t->_parent->_children;
        sib.erase(std::remove(sib.begin(), sib.end(), t), sib.end());
        t->_parent = nullptr;
    }
    auto& kids = t->_children;
    for (Transform* k : kids)
        if (k->gameObject()->_scene != go->_scene) k->_parent = nullptr;
    std::erase_if(kids, [go](Transform* k) { return k->gameObject()->_scene != go->_scene; });
}

void Runtime::Reset() {
    auto& s = S();
    // Tear down without running hooks: tests reset between cases.
    for (auto& sc : s.scenes)
        for (auto& o : sc->_objects) o->_life->alive = false;
    s.scenes.clear();
    s.active = nullptr;
    s.persistent = nullptr;
    s.startQueue.clear();
    s.updates.clear();
    s.pendingUpdates.clear();
    s.walking = false;
    s.holes = false;
    s.destroyQueue.clear();
    s.componentDestroyQueue.clear();
    s.sequence = 1;
    s.instanceId = 1;
    HierarchyChanged();
}

}  // namespace engine
