/*
 * Keeps the process-wide tables that map content names to the functions that create and fill each
 * type. The header's AddComponent and AddAsset templates feed the two Add functions here, lookups
 * by name read the tables, and NameOf goes the other way, from a live component to its content
 * name.
 */
#include "engine/assets/Registry.h"

#include <unordered_map>

#include "engine/assets/SceneLoader.h"

namespace engine {

namespace {
struct State {
    std::unordered_map<std::string, Registry::ComponentType> components;
    std::unordered_map<std::type_index, std::string> componentNames;
    std::unordered_map<std::string, Registry::AssetType> assets;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void Registry::AddComponentType(std::type_index type, ComponentType t) {
    auto& s = S();
    // Returning before componentNames is touched keeps the two maps in step: a second class with
    // the same name gets no entry, and NameOf falls back to its typeid name.
    if (s.components.count(t.name)) return;
    s.componentNames.emplace(type, t.name);
    s.components.emplace(t.name, std::move(t));
}

void Registry::AddAssetType(std::type_index, AssetType t) {
    auto& s = S();
    if (s.assets.count(t.name)) return;
    s.assets.emplace(t.name, std::move(t));
}

const Registry::ComponentType* Registry::FindComponent(const std::string& name) {
    auto& m = S().components;
    auto it = m.find(name);
    return it == m.end() ? nullptr : &it->second;
}

const Registry::AssetType* Registry::FindAsset(const std::string& name) {
    auto& m = S().assets;
    auto it = m.find(name);
    return it == m.end() ? nullptr : &it->second;
}

std::string Registry::NameOf(const Component* c) {
    if (!c) return {};
    auto& m = S().componentNames;
    auto it = m.find(std::type_index(typeid(*c)));
    return it == m.end() ? std::string(typeid(*c).name()) : it->second;
}

std::string ComponentTypeName(const Component* c) {
    return Registry::NameOf(c);
}

void RegisterCoreTypes() {
    Registry::AddAsset<Prefab>();
}

}  // namespace engine
