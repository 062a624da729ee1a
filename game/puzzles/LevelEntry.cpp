#include "game/puzzles/LevelEntry.h"

#include <algorithm>
#include <map>

namespace Tintwell::Puzzles {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

std::string ColourPath(const std::string& name) {
    return "assets/colors/" + name + ".json";
}

bool HasComponent(const json& object, const char* type) {
    for (const auto& c : object.value("components", json::array()))
        if (c.value("type", "") == type) return true;
    return false;
}

// The object an id names: a number, or "n/m" (object m of the template placed as object n).
int IdPrefix(const json& id) {
    if (id.is_number_integer()) return id.get<int>();
    if (!id.is_string()) return -1;
    const std::string s = id.get<std::string>();
    const size_t slash = s.find('/');
    if (slash == 0 || slash == std::string::npos) return -1;
    int n = 0;
    for (size_t i = 0; i < slash; ++i) {
        if (s[i] < '0' || s[i] > '9' || n > 100000000) return -1;
        n = n * 10 + (s[i] - '0');
    }
    return n;
}

// `id` with its object moved by `ids` (kept when not among them).
json Moved(const json& id, const std::map<int, int>& ids) {
    const auto it = ids.find(IdPrefix(id));
    if (it == ids.end()) return id;
    if (id.is_number_integer()) return it->second;
    const std::string s = id.get<std::string>();
    return std::to_string(it->second) + s.substr(s.find('/'));
}

// Every {"id": ..., "component": ...} reference and "parent" inside `v` that names an object of
// `ids` (or an object of a template placed as one) is moved to its new id.
void Remap(json& v, const std::map<int, int>& ids) {
    if (v.is_object()) {
        if (v.contains("id") && v.contains("component")) v["id"] = Moved(v["id"], ids);
        for (auto& [key, value] : v.items()) {
            if (key == "parent")
                value = Moved(value, ids);
            else if (key != "overrides")  // keyed by the template's own ids
                Remap(value, ids);
        }
    } else if (v.is_array()) {
        for (auto& e : v) Remap(e, ids);
    }
}

// Sets every `key` inside `v`, at any depth, to `value`.
void SetEverywhere(json& v, const std::string& key, const std::string& value) {
    if (v.is_object()) {
        for (auto& [k, e] : v.items()) {
            if (k == key)
                e = value;
            else
                SetEverywhere(e, key, value);
        }
    } else if (v.is_array()) {
        for (auto& e : v) SetEverywhere(e, key, value);
    }
}

// One value on one line, a space after each comma and colon, as levels.json reads.
std::string Spaced(const ordered_json& v) {
    std::string out;
    if (v.is_array()) {
        for (const auto& e : v) out += (out.empty() ? "" : ", ") + Spaced(e);
        return "[" + out + "]";
    }
    if (v.is_object()) {
        for (const auto& [k, e] : v.items())
            out += (out.empty() ? "" : ", ") + ordered_json(k).dump() + ": " + Spaced(e);
        return "{" + out + "}";
    }
    return v.dump();
}

}  // namespace

ordered_json EntryJson(const LevelEntry& e) {
    ordered_json birds = ordered_json::array(), shapes = ordered_json::array(),
                 moves = ordered_json::array();
    for (const auto& b : e.birds) {
        ordered_json o = {{"pos", {b.x, b.z}}, {"recipe", b.recipe}};
        if (b.radius != 0.4) o["radius"] = b.radius;
        birds.push_back(o);
    }
    for (const auto& s : e.shapes)
        shapes.push_back({{"kind", s.kind},
                          {"pos", {s.x, s.z}},
                          {"size", {s.sizeX, s.sizeZ}},
                          {"color", s.color}});
    for (const auto& m : e.solution) moves.push_back({{"shape", m.shape}, {"to", {m.x, m.z}}});
    ordered_json out = {{"name", e.name},
                        {"threshold", e.threshold},
                        {"money", e.money},
                        {"birds", birds},
                        {"shapes", shapes}};
    if (!e.solution.empty()) out["solution"] = moves;
    return out;
}

std::string EntryText(const LevelEntry& e) {
    const ordered_json j = EntryJson(e);
    std::string out = "{\n";
    bool first = true;
    for (const auto& [key, value] : j.items()) {
        out += first ? "" : ",\n";
        first = false;
        out += "  " + ordered_json(key).dump() + ": ";
        if (!value.is_array()) {
            out += value.dump();
            continue;
        }
        out += "[\n";
        for (size_t i = 0; i < value.size(); ++i)
            out += "    " + Spaced(value[i]) + (i + 1 < value.size() ? ",\n" : "\n");
        out += "  ]";
    }
    return out + "\n}\n";
}

bool SceneFromEntry(const json& base, const LevelEntry& entry, const std::string& layoutPath,
                    const std::string& countHintKey, json* scene, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!base.is_object() || !base.contains("objects") || !base["objects"].is_array())
        return fail("the base scene has no object list");
    // Each object of a bird's subtree (the bird, its look, its recipe hint) goes; those of the
    // first bird are the pattern of every copy, each remembered with the place it had among
    // the objects that stay, so the copies keep the base's drawing order (birds under the
    // HUD, recipe hints over it).
    json kept = json::array();
    std::vector<std::pair<size_t, json>> pattern;  // (objects kept before it, the object)
    std::map<int, int> birdOf;                     // object id -> its bird's id
    int top = 0, first = -1;
    for (const auto& o : base["objects"]) {
        const int id = o.value("id", 0);
        top = std::max(top, id);
        int bird = -1;
        if (HasComponent(o, "Bird")) {
            bird = id;
            if (first < 0) first = id;
        } else if (const int parent = IdPrefix(o.value("parent", json())); parent >= 0) {
            if (auto it = birdOf.find(parent); it != birdOf.end()) bird = it->second;
        }
        if (bird < 0) {
            kept.push_back(o);
            continue;
        }
        birdOf[id] = bird;
        if (bird == first) pattern.push_back({kept.size(), o});
    }
    if (pattern.empty()) return fail("the base scene has no bird to copy");
    bool board = false;
    for (auto& o : kept) {
        if (!o.contains("components")) continue;  // a placed template
        for (auto& c : o["components"])
            if (c.value("type", "") == "GameController") {
                board = true;
                json shapes = json::array();
                for (const auto& s : entry.shapes)
                    shapes.push_back({{"Position", {s.x, 0, s.z, 0}},
                                      {"Size", {s.sizeX, s.sizeZ}},
                                      {"ColorData", ColourPath(s.color)},
                                      {"shapeType", s.kind}});
                c["shapes"] = shapes;
                c["hardMatchThreshold"] = entry.threshold;
                c["moneyPerColorIngredient"] = entry.money;
            }
    }
    if (!board) return fail("the base scene has no GameController");
    // The reset button, on the level or in a template's overrides, names the entry's layout.
    SetEverywhere(kept, "resetPositionData", layoutPath);

    // The copies, by the place of their pattern object.
    std::vector<std::vector<json>> at(kept.size() + 1);
    int next = top + 1;
    for (size_t b = 0; b < entry.birds.size(); ++b) {
        const EntryBird& wanted = entry.birds[b];
        std::map<int, int> ids;
        for (const auto& [place, o] : pattern) ids[o["id"].get<int>()] = next++;
        const int body = ids[first];
        for (auto [place, o] : pattern) {
            Remap(o, ids);
            o["id"] = ids[o["id"].get<int>()];
            if (o["id"] == body) {
                o["name"] = "Bird " + std::to_string(b + 1);
                o["transform"]["position"] = {wanted.x, 0.05, wanted.z};
                for (auto& c : o["components"]) {
                    const std::string type = c.value("type", "");
                    if (type == "CustomColorPicker") {
                        json colours = json::array();
                        for (const auto& r : wanted.recipe) colours.push_back(ColourPath(r));
                        c["colors"] = colours;
                    } else if (type == "Bird") {
                        c["radius"] = wanted.radius;
                        c["BirdCountInLevel"] = static_cast<int>(b);
                    }
                }
            } else if (o.contains("template") && o.value("parent", json()) == body &&
                       !countHintKey.empty()) {
                // The bird's look shows its recipe's length.
                o["overrides"][countHintKey]["Text"]["text"] = std::to_string(wanted.recipe.size());
            }
            at[place].push_back(o);
        }
    }
    json objects = json::array();
    for (size_t k = 0; k <= kept.size(); ++k) {
        for (auto& o : at[k]) objects.push_back(std::move(o));
        if (k < kept.size()) objects.push_back(kept[k]);
    }
    *scene = base;
    (*scene)["objects"] = objects;
    return true;
}

json ResetLayout(const LevelEntry& entry) {
    json positions = json::array();
    for (const auto& s : entry.shapes) positions.push_back({s.x, 0, s.z});
    return {{"type", "ResetPositionData"}, {"positions", positions}, {"origin", {0, 0, 0}}};
}

}  // namespace Tintwell::Puzzles
