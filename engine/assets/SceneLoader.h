// Builds scenes and templates from their JSON files. A file lists objects:
//   {"objects": [{"id": 1, "name": "Board", "parent": null, "layer": "Default", "active": true,
//                 "tag": "Untagged", "transform": {"position": [0,0,0], "rotation": [0,0,0],
//                 "scale": [1,1,1]}, "components": [{"type": "GameController", ...}]}]}
// An entry {"id": 1, "template": "assets/templates/Hud.json", "overrides": {...}} places a
// template's objects there instead; docs/architecture.md ("Content") gives the format.
// Everything is built and every reference resolved before any hook runs, so a broken file
// never produces a half-loaded scene: it throws one LoadError naming file, object and field.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Scene.h"

namespace engine {

class LoadContext;

// What a load read into every component (its transform included), for tools and tests that
// compare two builds of one scene: each component's fields as read, later reads of a field (a
// template's overrides) replacing earlier ones, and the object each reference resolved to.
struct BuildRecord {
    std::unordered_map<const Component*, nlohmann::json> fields;
    struct Reference {
        const Component* owner;
        std::string field;  // "Holder.target", "Holder.shapes[2].marker"
        const GameObject* target;
        std::string component;  // the component type the reference asked for, "" for any
    };
    std::vector<Reference> references;
};

class SceneLoader {
public:
    // Reads `path` (content-relative). `activationOrder` receives the objects in file order.
    static std::unique_ptr<Scene> LoadScene(const std::string& path, int buildIndex,
                                            std::vector<GameObject*>& activationOrder);
    static std::unique_ptr<Scene> ParseScene(const std::string& path, const std::string& text,
                                             int buildIndex,
                                             std::vector<GameObject*>& activationOrder,
                                             BuildRecord* record = nullptr);
    // Builds the objects of a list into `scene` without running hooks; returns them in order.
    static std::vector<GameObject*> BuildObjects(const nlohmann::json& objects, Scene& scene,
                                                 LoadContext& ctx);
};

// A template of objects (the "objects" list of a scene file), instantiated by code.
class Prefab : public Asset {
public:
    nlohmann::json objects = nlohmann::json::array();

    template <class F>
    void Fields(F& f) {
        f("objects", objects);
    }
    // Builds the template once into a scratch scene so its errors surface when it is loaded.
    void OnLoaded();
};

// Copies a template into the active scene (its root under `parent`, or at the scene root).
// The copies receive Awake and OnEnable before this returns.
GameObject* Instantiate(const Prefab* prefab, Transform* parent = nullptr);

}  // namespace engine
