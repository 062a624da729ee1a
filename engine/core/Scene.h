// A loaded scene: owns its GameObjects in creation (file) order. Scenes are created by the
// SceneManager (from content files) or by tests; the Runtime drives the objects' hooks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Scene {
public:
    explicit Scene(std::string path = {}, int buildIndex = -1)
        : _path(std::move(path)), _buildIndex(buildIndex) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& path() const { return _path; }
    // The file name without folders and extension ("scenes/Level3.json" -> "Level3").
    std::string name() const;
    int buildIndex() const { return _buildIndex; }

    // Objects in creation order, destroyed ones excluded.
    template <class F>
    void ForEachObject(F&& f) const {
        for (const auto& o : _objects)
            if (!o->_destroyed) f(o.get());
    }
    std::vector<GameObject*> GetRootGameObjects() const;
    int objectCount() const { return static_cast<int>(_objects.size()); }

    // Takes ownership without running any hook (the loader activates objects itself).
    GameObject* Adopt(std::unique_ptr<GameObject> object);

private:
    friend class Runtime;
    std::string _path;
    int _buildIndex;
    bool _unloading = false;  // set for the whole of UnloadScene: no activation is allowed in it
    std::vector<std::unique_ptr<GameObject>> _objects;
    // Destroyed objects stay allocated until the scene goes away, so a stale pointer held by
    // game code reads a destroyed flag instead of freed memory.
    std::vector<std::unique_ptr<GameObject>> _graveyard;
    std::vector<std::unique_ptr<Component>> _deadComponents;
};

// Finds components of type T in every loaded scene (active scene first, then the objects kept
// across loads), in creation order then component order.
template <class T>
T* FindFirst(bool includeInactive = false);
template <class T>
std::vector<T*> FindAll(bool includeInactive = false);

}  // namespace engine

#include "engine/core/Runtime.h"

namespace engine {

template <class T>
T* FindFirst(bool includeInactive) {
    T* found = nullptr;
    Runtime::ForEachLoadedObject([&](GameObject* go) {
        if (found) return;
        if (!includeInactive && !go->activeInHierarchy()) return;
        for (const auto& c : go->components()) {
            if (c->IsDestroyed()) continue;
            if (T* t = dynamic_cast<T*>(c.get())) {
                found = t;
                return;
            }
        }
    });
    return found;
}

template <class T>
std::vector<T*> FindAll(bool includeInactive) {
    std::vector<T*> out;
    Runtime::ForEachLoadedObject([&](GameObject* go) {
        if (!includeInactive && !go->activeInHierarchy()) return;
        for (const auto& c : go->components()) {
            if (c->IsDestroyed()) continue;
            if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
    });
    return out;
}

}  // namespace engine
