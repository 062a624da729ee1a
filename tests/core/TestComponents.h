// Small components that record their hooks into one log, shared by the core tests.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/Registry.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Component.h"

namespace coretest {

// Gives tests components whose behaviour and data can be observed from outside. Recorder appends
// "label.Hook" strings to the one vector returned here, so entries from several components
// interleave in call order. The other components only hold data, which a visitor reaches through
// their Fields templates under string names. Nothing here empties the log, so entries stay until a
// caller clears them.
inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

class Recorder : public engine::Component {
public:
    std::string label = "?";
    int order = 0;
    // A member template cannot be virtual, so callers need the concrete type, not a Component
    // pointer, to reach it.
    template <class F>
    void Fields(F& f) {
        f("label", label);
        f("order", order);
    }
    int ExecutionOrder() const override { return order; }

protected:
    void Awake() override { Log().push_back(label + ".Awake"); }
    void OnEnable() override { Log().push_back(label + ".OnEnable"); }
    void Start() override { Log().push_back(label + ".Start"); }
    void Update() override {
        // With label "a" this adds "a.Update" on each call, but only while the shared switch is
        // on.
        if (logUpdates) Log().push_back(label + ".Update");
    }
    void OnDisable() override { Log().push_back(label + ".OnDisable"); }
    void OnDestroy() override { Log().push_back(label + ".OnDestroy"); }

public:
    // One switch for all Recorders; it keeps its value between tests until something sets it back.
    static inline bool logUpdates = false;
};

enum class Kind { Circle, Rectangle, Triangle };

class Holder : public engine::Component {
public:
    int count = 0;
    float speed = 1.5f;
    bool flag = false;
    Kind kind = Kind::Circle;
    engine::Vector3 where;
    engine::Color tint;
    std::vector<int> numbers;
    engine::GameObject* target = nullptr;
    Recorder* recorder = nullptr;
    engine::Prefab* prefab = nullptr;
    engine::LayerMask mask;
    // A new member is visited only once it is also listed here.
    template <class F>
    void Fields(F& f) {
        f("count", count);
        f("speed", speed);
        f("flag", flag);
        f("kind", kind);
        f("where", where);
        f("tint", tint);
        f("numbers", numbers);
        f("target", target);
        f("recorder", recorder);
        f("prefab", prefab);
        f("mask", mask);
    }
};

// Fields whose meaning has no negative, the way payouts, radii and sizes declare it.
class Measured : public engine::Component {
public:
    int coins = 0;
    float radius = 1;
    std::vector<float> sizes;
    template <class F>
    void Fields(F& f) {
        f("coins", coins, engine::NonNegative);
        f("radius", radius, engine::Positive);
        f("sizes", sizes, engine::Positive);
    }
};

class NeedsTemplate : public engine::Component {
public:
    engine::Prefab* prefab = nullptr;
    template <class F>
    void Fields(F& f) {
        f("prefab", prefab, engine::Required);
    }
};

// The names are plain strings, so renaming a class does not change the name it is registered
// under.
inline void RegisterTestTypes() {
    engine::Registry::AddComponent<NeedsTemplate>("NeedsTemplate");
    engine::Registry::AddComponent<Recorder>("Recorder");
    engine::Registry::AddComponent<Holder>("Holder");
    engine::Registry::AddComponent<Measured>("Measured");
    engine::RegisterCoreTypes();
}

}  // namespace coretest

// Placed after coretest closes, because a specialization must be declared in a namespace enclosing
// the engine template.
template <>
struct engine::EnumNames<coretest::Kind> {
    // Kept in enumerator order: Kind::Rectangle has value 1 and names[1] is "Rectangle".
    static constexpr std::array names{"Circle", "Rectangle", "Triangle"};
};
