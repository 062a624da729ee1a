// The engine's bookkeeping of live objects: which scenes are loaded, which components wait for
// Start, the ordered Update/LateUpdate lists and the deferred destroys. The frame loop
// (Engine.h) and the object model call it; game code never does.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Scene;

class Runtime {
public:
    // The scene new objects go into.
    static Scene* ActiveScene();
    static void SetActiveScene(Scene* scene);
    // Makes `scene` loaded (owned by the runtime) and active if none is.
    static Scene* AddScene(std::unique_ptr<Scene> scene);
    // Unloads a scene: OnDisable then OnDestroy for its live objects, then frees it.
    static void UnloadScene(Scene* scene);
    static Scene* PersistentScene();
    // The persistent scene if one was made, else nullptr (never creates it).
    static Scene* PersistentSceneIfAny();
    static const std::vector<std::unique_ptr<Scene>>& LoadedScenes();

    template <class F>
    static void ForEachLoadedObject(F&& f);

    // Activation of a freshly created or loaded set of objects, in the given order:
    // Awake then OnEnable of each component (objects inactive in the hierarchy are skipped).
    static void ActivateObjects(const std::vector<GameObject*>& objects);

    static void RunStarts();
    static void RunUpdates();
    static void RunLateUpdates();
    static void RunDeferredDestroys();

    // Hooks of the object model.
    static void OnComponentAdded(Component* c);
    static void OnActiveChanged(GameObject* go, bool wasActiveInHierarchy);
    static void OnComponentEnabledChanged(Component* c);
    static void QueueDestroy(GameObject* go);
    static void QueueDestroy(Component* c);
    static void DestroyNow(GameObject* go);
    static void DestroyNow(Component* c);
    static void MarkDontDestroyOnLoad(GameObject* go);
    // Re-parenting: the object and everything below it join the new parent's scene.
    static void OnParentChanged(GameObject* go);
    // True, with one error reported, when `go` lives in a scene that is being unloaded:
    // nothing there may be awoken or enabled any more. `what` names the refused step.
    static bool RefuseActivation(const GameObject* go, const char* what);
    // A Transform a RectTransform took the place of: off the start queue and every other list,
    // then kept by its scene like any destroyed component.
    static void RetireReplacedTransform(std::unique_ptr<Component> old);
    // Frees the dead the persistent scene keeps; SceneManager calls it at each single-mode load.
    static void ReleasePersistentDead();
    static uint64_t NextSequence();
    static uint64_t NextInstanceId();

    // Changes whenever the answer to a search over loaded objects by tag, activity or enabled
    // component may change: an object made, destroyed, re-parented, activated or re-tagged, a
    // component added, destroyed or switched, a scene loaded, unloaded or made active. A cache
    // of such a search (the main camera) is good while this stays the same. It only grows,
    // also across Reset, so a value seen before a reset is never seen again.
    static uint64_t HierarchyVersion();
    static void HierarchyChanged();

    // Number of components in the Update list (for benchmarks and tests).
    static int UpdateListSize();
    static void Reset();

    static uint64_t SequenceOf(const Component* c);

private:
    static void ListForUpdate(Component* c);
    static void UnlistForUpdate(Component* c);
    static void Compact();
    static void FinishWalk();
    static void ForgetComponent(Component* c);
    static void ActivateSelf(GameObject* go);
    static void EnableComponent(Component* c);
    static void DisableComponent(Component* c);
    static void ActivateTree(GameObject* go);
    static void MoveTreeToScene(GameObject* root, Scene* target);
    static void DetachFromOtherScenes(GameObject* go);
    static void DeactivateTree(GameObject* go);
};

}  // namespace engine

#include "engine/core/Scene.h"

namespace engine {
template <class F>
void Runtime::ForEachLoadedObject(F&& f) {
    // Active scene first so FindFirst prefers the level over persistent objects.
    Scene* active = ActiveScene();
    if (active) active->ForEachObject(f);
    for (const auto& s : LoadedScenes())
        if (s.get() != active) s->ForEachObject(f);
}
}  // namespace engine
