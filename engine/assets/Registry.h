// The component and asset type registry: type names as they appear in content files, how to
// create each type and how to read its fields. A type's content name is its class name, taken
// from the type itself (Registry::AddComponent<Tintwell::Core::Bird>() registers "Bird"). Each
// module registers its own types from one function (RegisterXxxTypes); registering a name twice
// keeps the first.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/assets/Fields.h"

namespace engine {

// The class name of T without its namespaces or enclosing scopes, as the compiler spells it in
// this function's signature ("... [with T = Tintwell::Core::Bird; ...]" or "[T = ...]").
template <class T>
constexpr std::string_view TypeName() {
    constexpr std::string_view sig = __PRETTY_FUNCTION__;
    constexpr std::size_t from = sig.find("T = ") + 4;
    constexpr std::string_view full = sig.substr(from, sig.find_first_of(";]", from) - from);
    constexpr std::size_t colon = full.rfind("::");
    return colon == std::string_view::npos ? full : full.substr(colon + 2);
}

class Registry {
public:
    struct ComponentType {
        std::string name;
        std::function<std::unique_ptr<Component>()> create;
        std::function<void(Component*, JsonReader&)> fields;
    };
    struct AssetType {
        std::string name;
        std::function<std::unique_ptr<Asset>()> create;
        std::function<void(Asset*, JsonReader&)> fields;
        std::function<void(Asset*)> loaded;  // after fields are read (derived values, checks)
    };

    template <class T>
    static void AddComponent() {
        ComponentType t;
        t.name = std::string(TypeName<T>());
        t.create = [] { return std::make_unique<T>(); };
        t.fields = [](Component* c, JsonReader& r) {
            if constexpr (HasFields<T>) static_cast<T*>(c)->Fields(r);
        };
        AddComponentType(std::type_index(typeid(T)), std::move(t));
    }

    template <class T>
    static void AddAsset() {
        AssetType t;
        t.name = std::string(TypeName<T>());
        t.create = [] { return std::make_unique<T>(); };
        t.fields = [](Asset* a, JsonReader& r) {
            if constexpr (HasFields<T>) static_cast<T*>(a)->Fields(r);
        };
        t.loaded = [](Asset* a) {
            if constexpr (requires(T & x) { x.OnLoaded(); }) static_cast<T*>(a)->OnLoaded();
        };
        AddAssetType(std::type_index(typeid(T)), std::move(t));
    }

    static const ComponentType* FindComponent(const std::string& name);
    static const AssetType* FindAsset(const std::string& name);
    static std::string NameOf(const Component* c);

private:
    static void AddComponentType(std::type_index type, ComponentType t);
    static void AddAssetType(std::type_index type, AssetType t);
};

// Registers the core's own types: the object template ("Prefab"). Transform is built in.
void RegisterCoreTypes();

}  // namespace engine
