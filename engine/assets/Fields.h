// Field reflection: every component and asset type declares its serialised fields once,
//   template <class F> void Fields(F& f) { f("hardMatchThreshold", hardMatchThreshold); ... }
// and the same declaration drives loading (JsonReader), the content checker and dumps.
// Supported field types: bool, integers, float, std::string, enums (number or name), the math
// types, LayerMask, std::vector of any of these, nested records with their own Fields, asset
// pointers (a content path) and object/component pointers (an object id in the same file, or
// "P/N" for object N of the template placed there with id P).
#pragma once

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/FieldFlags.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Layers.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector.h"

namespace engine {

struct FieldProbe {
    template <class T>
    void operator()(const char*, T&, int = 0) {}
};

template <class T>
concept HasFields = requires(T& t, FieldProbe& f) {
    t.Fields(f);
};

class AssetDatabase;
class FieldPath;
struct BuildRecord;

// Per-file state of a load: where we are (for messages) and the object references to resolve
// once every object of the file exists.
class LoadContext {
public:
    explicit LoadContext(std::string file) : file(std::move(file)) {}

    std::string file;
    std::string object;                  // "object 'Board/Controller' (id 3)" or "" for assets
    BuildRecord* record = nullptr;       // set by tools that compare builds (SceneLoader.h)
    const Component* reading = nullptr;  // the component whose fields are being read
    bool overriding = false;  // reading a template's overrides: a field left out keeps its value
    struct Fixup {
        const Component* owner = nullptr;  // the component the reference is read into
        std::string object;                // its object, as messages name it
        // The referenced object's id, or the path of ids into placed templates ("1/37": object
        // 37 of the template placed with id 1).
        std::vector<int64_t> ids;
        std::string component;  // wanted component type name, "" = any matching T
        std::string field;
        std::function<bool(GameObject*, const std::string& component)> apply;  // false = wrong type
        std::string wanted;
    };
    std::vector<Fixup> fixups;

    [[noreturn]] void Fail(const std::string& field, const std::string& message) const;
    [[noreturn]] void Fail(const FieldPath& field, const std::string& message) const;
};

std::string JsonTypeName(const nlohmann::json& j);
// Reads an object reference as written in a scene: an id (7) or a path of ids through placed
// templates ("1/37"). False when `j` is neither.
bool ParseObjectRef(const nlohmann::json& j, std::vector<int64_t>& ids);
std::string ObjectRefText(const std::vector<int64_t>& ids);
// Looks up a component's registered type name (for messages and component-typed references).
std::string ComponentTypeName(const Component* c);
// Loads an asset through the database; throws LoadError naming `ctx` and `field` on failure.
Asset* LoadAssetForField(const std::string& path, LoadContext& ctx, const FieldPath& field);

// Where a value sits inside a component ("Holder.numbers[2]"), built as a string only when a
// message or a reference needs it, so loading valid files does not allocate per field.
class FieldPath {
public:
    FieldPath(const std::string& prefix, const char* name) : _prefix(&prefix), _name(name) {}
    FieldPath(const FieldPath& parent, size_t index) : _parent(&parent), _index(index) {}
    FieldPath(const FieldPath& parent, const char* member) : _parent(&parent), _name(member) {}
    std::string str() const {
        if (!_parent) return *_prefix + _name;
        if (_name) return _parent->str() + "." + _name;
        return _parent->str() + "[" + std::to_string(_index) + "]";
    }

private:
    const FieldPath* _parent = nullptr;
    const std::string* _prefix = nullptr;
    const char* _name = nullptr;
    size_t _index = 0;
};

inline void LoadContext::Fail(const FieldPath& field, const std::string& message) const {
    Fail(field.str(), message);
}

class JsonReader {
public:
    JsonReader(const nlohmann::json& object, LoadContext& ctx, std::string prefix)
        : _json(object), _ctx(ctx), _prefix(std::move(prefix)) {}

    template <class T>
    void operator()(const char* name, T& value, int flags = 0) {
        _seen.push_back(name);
        const FieldPath field(_prefix, name);
        auto it = _json.find(name);
        if (it == _json.end() || it->is_null()) {
            if constexpr (std::is_pointer_v<T>) {
                if ((flags & Required) && !_ctx.overriding)
                    _ctx.Fail(field.str(), "required reference is missing");
            }
            return;
        }
        Read(*it, value, field);
        if (flags & (NonNegative | Positive)) CheckSign(value, flags, field);
    }

    // Reports the first field present in the JSON that the type does not declare.
    void Finish(std::initializer_list<const char*> alsoAllowed = {}) const;

    template <class T>
    void Read(const nlohmann::json& j, T& value, const FieldPath& field);

private:
    [[noreturn]] void TypeFail(const FieldPath& field, const char* wanted,
                               const nlohmann::json& j) const {
        _ctx.Fail(field, std::string("expected ") + wanted + ", got " + JsonTypeName(j));
    }
    // Read as a double first: a number beyond float range has no float value (converting it is
    // undefined, in practice an infinity that spreads through every later sum).
    float ReadFloat(const nlohmann::json& j, const FieldPath& field) const {
        if (!j.is_number()) TypeFail(field, "a number", j);
        const double v = j.get<double>();
        if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max())))
            _ctx.Fail(field, "number " + j.dump() + " is out of range");
        return static_cast<float>(v);
    }
    // Fields whose meaning has no negative (payouts, counts, radii, durations) say so in their
    // flags; the message names the field like every other content error.
    template <class T>
    void CheckSign(const T& value, int flags, const FieldPath& field) const {
        if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
            if ((flags & Positive) && !(value > 0))
                _ctx.Fail(field, "must be above 0, got " + Format(value));
            if ((flags & NonNegative) && !(value >= 0))
                _ctx.Fail(field, "must be 0 or more, got " + Format(value));
        } else if constexpr (std::is_same_v<T, Vector2>) {
            CheckSign(value.x, flags, FieldPath(field, size_t{0}));
            CheckSign(value.y, flags, FieldPath(field, size_t{1}));
        } else if constexpr (std::is_same_v<T, Vector3>) {
            CheckSign(value.x, flags, FieldPath(field, size_t{0}));
            CheckSign(value.y, flags, FieldPath(field, size_t{1}));
            CheckSign(value.z, flags, FieldPath(field, size_t{2}));
        } else if constexpr (requires {
                                 value.size();
                                 value[0];
                             } &&
                             !std::is_same_v<T, std::string>) {
            for (size_t i = 0; i < value.size(); ++i)
                CheckSign(value[i], flags, FieldPath(field, i));
        }  // other types have no sign; their flags mean something else (Required)
    }
    template <class T>
    static std::string Format(T v) {
        if constexpr (std::is_integral_v<T>) {
            return std::to_string(v);
        } else {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
            return buf;
        }
    }
    template <size_t N>
    std::array<float, N> ReadFloats(const nlohmann::json& j, const FieldPath& field,
                                    const char* wanted) const {
        if (!j.is_array() || j.size() != N) TypeFail(field, wanted, j);
        std::array<float, N> out{};
        for (size_t i = 0; i < N; ++i) out[i] = ReadFloat(j[i], FieldPath(field, i));
        return out;
    }

    const nlohmann::json& _json;
    LoadContext& _ctx;
    std::string _prefix;
    std::vector<const char*> _seen;  // declared names, in order; few per type
};

Color ParseHexColor(const std::string& s, bool* ok);

template <class T>
void JsonReader::Read(const nlohmann::json& j, T& value, const FieldPath& field) {
    if constexpr (std::is_same_v<T, nlohmann::json>) {
        value = j;  // kept raw (templates hold their object list this way)
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) TypeFail(field, "true or false", j);
        value = j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (!j.is_number_integer()) TypeFail(field, "an integer", j);
        // Non-negative numbers arrive unsigned: 2^64 - 1 must be compared as itself, not read
        // back as -1, and the message shows the number as written.
        const bool inRange =
            j.is_number_unsigned()
                ? j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max())
                : j.get<int64_t>() >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
                      (j.get<int64_t>() <= 0 ||
                       static_cast<uint64_t>(j.get<int64_t>()) <=
                           static_cast<uint64_t>(std::numeric_limits<T>::max()));
        if (!inRange) _ctx.Fail(field, "integer " + j.dump() + " is out of range");
        value = j.is_number_unsigned() ? static_cast<T>(j.get<uint64_t>())
                                       : static_cast<T>(j.get<int64_t>());
    } else if constexpr (std::is_floating_point_v<T>) {
        value = static_cast<T>(ReadFloat(j, field));
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) TypeFail(field, "a string", j);
        value = j.get<std::string>();
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        if (j.is_number_integer()) {
            U u{};
            Read(j, u, field);
            if constexpr (NamedEnum<T>) {
                // A number past the last name is no value of the enum at all.
                if (std::cmp_less(u, 0) || std::cmp_greater_equal(u, EnumNames<T>::names.size()))
                    _ctx.Fail(field, "integer " + j.dump() + " is out of range (0 to " +
                                         std::to_string(EnumNames<T>::names.size() - 1) + ")");
            }
            value = static_cast<T>(u);
            return;
        }
        if constexpr (NamedEnum<T>) {
            if (j.is_string()) {
                const auto s = j.get<std::string>();
                if (const auto named = EnumFromName<T>(s)) {
                    value = *named;
                    return;
                }
                std::string all;
                for (const char* n : EnumNames<T>::names)
                    all += std::string(all.empty() ? "" : ", ") + n;
                _ctx.Fail(field, "unknown value \"" + s + "\" (one of: " + all + ")");
            }
            TypeFail(field, "a name or an integer", j);
        } else {
            TypeFail(field, "an integer", j);
        }
    } else if constexpr (std::is_same_v<T, Vector2>) {
        auto a = ReadFloats<2>(j, field, "[x, y]");
        value = {a[0], a[1]};
    } else if constexpr (std::is_same_v<T, Vector3>) {
        auto a = ReadFloats<3>(j, field, "[x, y, z]");
        value = {a[0], a[1], a[2]};
    } else if constexpr (std::is_same_v<T, Vector4>) {
        auto a = ReadFloats<4>(j, field, "[x, y, z, w]");
        value = {a[0], a[1], a[2], a[3]};
    } else if constexpr (std::is_same_v<T, Rect>) {
        auto a = ReadFloats<4>(j, field, "[x, y, width, height]");
        value = {a[0], a[1], a[2], a[3]};
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        // Euler degrees [x, y, z], as designers write rotations.
        auto a = ReadFloats<3>(j, field, "Euler degrees [x, y, z]");
        value = Quaternion::Euler(a[0], a[1], a[2]);
    } else if constexpr (std::is_same_v<T, Color>) {
        if (j.is_string()) {
            bool ok = false;
            value = ParseHexColor(j.get<std::string>(), &ok);
            if (!ok)
                _ctx.Fail(field, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" +
                                     j.get<std::string>() + "\"");
            return;
        }
        if (j.is_array() && j.size() == 3) {
            auto a = ReadFloats<3>(j, field, "[r, g, b, a]");
            value = {a[0], a[1], a[2], 1.0f};
            return;
        }
        auto a = ReadFloats<4>(j, field, "[r, g, b, a] or \"#RRGGBB\"");
        value = {a[0], a[1], a[2], a[3]};
    } else if constexpr (std::is_same_v<T, LayerMask>) {
        if (j.is_number_integer()) {
            uint32_t bits = 0;
            Read(j, bits, field);
            value = LayerMask{bits};
            return;
        }
        if (!j.is_array()) TypeFail(field, "a list of layer names or an integer mask", j);
        uint32_t v = 0;
        for (const auto& n : j) {
            if (!n.is_string()) TypeFail(field, "a layer name", n);
            const int l = Layers::NameToLayer(n.get<std::string>());
            if (l < 0) _ctx.Fail(field, "unknown layer \"" + n.get<std::string>() + "\"");
            v |= 1u << l;
        }
        value = LayerMask{v};
    } else if constexpr (requires {
                             typename T::value_type;
                             value.push_back(std::declval<typename T::value_type>());
                         } &&
                         !std::is_same_v<T, std::string>) {
        if (!j.is_array()) TypeFail(field, "a list", j);
        value.clear();
        value.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) Read(j[i], value[i], FieldPath(field, i));
    } else if constexpr (std::is_pointer_v<T>) {
        using P = std::remove_cv_t<std::remove_pointer_t<T>>;
        if constexpr (std::is_base_of_v<Asset, P>) {
            if (!j.is_string()) TypeFail(field, "an asset path", j);
            Asset* a = LoadAssetForField(j.get<std::string>(), _ctx, field);
            P* typed = dynamic_cast<P*>(a);
            if (!typed)
                _ctx.Fail(field,
                          "asset \"" + j.get<std::string>() + "\" is not of the expected type");
            value = typed;
        } else if constexpr (std::is_same_v<P, GameObject> || std::is_base_of_v<Component, P> ||
                             std::is_polymorphic_v<P>) {
            std::vector<int64_t> ids;
            std::string component;
            const bool plain = ParseObjectRef(j, ids);
            if (!plain && j.is_object() && j.contains("id") && ParseObjectRef(j["id"], ids)) {
                if (j.contains("component")) {
                    if (!j["component"].is_string())
                        TypeFail(FieldPath(field, "component"), "a component type name",
                                 j["component"]);
                    component = j["component"].get<std::string>();
                }
                for (auto it = j.begin(); it != j.end(); ++it)
                    if (it.key() != "id" && it.key() != "component")
                        _ctx.Fail(field, "unknown key \"" + it.key() +
                                             "\" in a reference (use id and component)");
            } else if (!plain) {
                TypeFail(field, "an object id or {\"id\": N, \"component\": \"Type\"}", j);
            }
            T* slot = &value;
            LoadContext::Fixup fx;
            fx.ids = std::move(ids);
            fx.owner = _ctx.reading;
            fx.object = _ctx.object;
            fx.component = component;
            fx.field = field.str();
            fx.wanted = typeid(P).name();
            fx.apply = [slot](GameObject* go, const std::string& comp) -> bool {
                if constexpr (std::is_same_v<P, GameObject>) {
                    *slot = go;
                    return comp.empty();
                } else if constexpr (std::is_same_v<P, Transform>) {
                    // Every object has its transform, listed among its components or not
                    // (a plain Transform is not): a place in the world, such as a path's end.
                    *slot = go->transform();
                    return comp.empty() || comp == "Transform" || comp == "RectTransform";
                } else {
                    for (const auto& c : go->components()) {
                        if (!comp.empty() && ComponentTypeName(c.get()) != comp) continue;
                        if (P* p = dynamic_cast<P*>(c.get())) {
                            *slot = p;
                            return true;
                        }
                    }
                    return false;
                }
            };
            _ctx.fixups.push_back(std::move(fx));
        } else {
            static_assert(sizeof(P) == 0, "unsupported pointer field type");
        }
    } else if constexpr (HasFields<T>) {
        if (!j.is_object()) TypeFail(field, "an object", j);
        JsonReader nested(j, _ctx, field.str() + ".");
        value.Fields(nested);
        nested.Finish();
    } else {
        static_assert(sizeof(T) == 0, "unsupported field type");
    }
}

}  // namespace engine
