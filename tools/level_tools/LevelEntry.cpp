/*
 * Converts a LevelEntry into its JSON forms: the level list's text, a full scene and the list of
 * reset positions. SceneFromEntry splits the base scene into objects to keep and one bird pattern,
 * writes the entry's shapes into the board's controller, then clones the pattern for each bird
 * with new ids. Remap keeps the references inside each clone pointing at that clone. Shapes keep
 * the entry's order in every form, so an index means the same shape in the scene and in the reset
 * layout.
 */
#include "tools/level_tools/LevelEntry.h"

#include <algorithm>
#include <map>

namespace tools {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

std::string ColourPath(const std::string& name) {
    return "assets/colors/" + name + ".json";
}

// An object without a component list counts as having none.
bool HasComponent(const json& object, const char* type) {
    for (const auto& c : object.value("components", json::array()))
        if (c.value("type", "") == type) return true;
    return false;
}

// Every {"id": n, "component": ...} reference and "parent" inside `v` that names an object of
// `ids` is moved to that object's new id.
void Remap(json& v, const std::map<int, int>& ids) {
    if (v.is_object()) {
        // Both keys are needed for a reference, so an object's own id, which has no "component"
        // beside it, is left for the caller to change. Ids outside the map stay, which keeps links
        // to the rest of the scene intact.
        if (v.contains("id") && v.contains("component") && v["id"].is_number_integer())
            if (auto it = ids.find(v["id"].get<int>()); it != ids.end()) v["id"] = it->second;
        for (auto& [key, value] : v.items()) {
            if (key == "parent" && value.is_number_integer()) {
                // A parent outside the map is kept, so a copied bird stays under whatever parent
                // the pattern bird had.
                if (auto it = ids.find(value.get<int>()); it != ids.end()) value = it->second;
                continue;
            }
            Remap(value, ids);
        }
    } else if (v.is_array()) {
        for (auto& e : v) Remap(e, ids);
    }
}

// One value on one line, a space after each comma and colon, as levels.json reads.
std::string Spaced(const ordered_json& v) {
    std::string out;
    if (v.is_array()) {
        // The separator is skipped while `out` is empty, that is, before the first element.
        // {"pos":[1.5,2.9]} comes out as {"pos": [1.5, 2.9]}.
        for (const auto& e : v) out += (out.empty() ? "" : ", ") + Spaced(e);
        return "[" + out + "]";
    }
    if (v.is_object()) {
        // Dumping the key as a JSON value adds its quotes and escapes.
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
        // The radius is left out at 0.4, so whoever reads the entry must take a missing radius as
        // 0.4.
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
    // An entry without moves gets no "solution" key at all, not an empty list.
    if (!e.solution.empty()) out["solution"] = moves;
    return out;
}

// Lays out the top level by hand: plain values take one line, and arrays take one line per element
// through Spaced. Keys keep the order EntryJson added them in, because ordered_json does not sort.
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

// Returns false with a reason in `error`, which may be null. `scene` is assigned only at the end,
// so a failure leaves it as it was.
bool SceneFromEntry(const json& base, const LevelEntry& entry, const std::string& layoutPath,
                    json* scene, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!base.is_object() || !base.contains("objects") || !base["objects"].is_array())
        return fail("the base scene has no object list");
    // The first bird with its children is the pattern every bird is copied from; all the
    // base's birds and their children go.
    json kept = json::array(), pattern = json::array();
    std::vector<int> gone;
    int top = 0;
    bool inPattern = false;
    for (const auto& o : base["objects"]) {
        const int id = o.value("id", 0);
        // The highest id counts removed objects too, so the ids given to copies are new to the
        // whole base scene.
        top = std::max(top, id);
        // `gone` collects birds and their descendants, so grandchildren are caught as well,
        // provided each parent is listed before its children.
        const bool child = o.contains("parent") && o["parent"].is_number_integer() &&
                           std::find(gone.begin(), gone.end(), o["parent"].get<int>()) != gone.end();
        const bool bird = HasComponent(o, "Bird");
        // Only the first bird opens the pattern; a later one finds it filled and closes it. With
        // bird 5, child 6, bird 7, child 8, all four go but the pattern is 5 and 6.
        if (bird) inPattern = pattern.empty();
        if (bird || child) {
            gone.push_back(id);
            if (inPattern && (bird || !pattern.empty())) pattern.push_back(o);
        } else {
            kept.push_back(o);
            // A kept object ends the pattern, so only the descendants that follow the first bird
            // without a gap are copied.
            inPattern = false;
        }
    }
    if (pattern.empty()) return fail("the base scene has no bird to copy");
    bool board = false;
    for (auto& o : kept)
        for (auto& c : o["components"]) {
            const std::string type = c.value("type", "");
            if (type == "GameController") {
                board = true;
                json shapes = json::array();
                // Replaces the base's shapes outright. Positions have four numbers here, with the
                // entry's x and z in the first and third.
                for (const auto& s : entry.shapes)
                    shapes.push_back({{"Position", {s.x, 0, s.z, 0}},
                                      {"Size", {s.sizeX, s.sizeZ}},
                                      {"ColorData", ColourPath(s.color)},
                                      {"shapeType", s.kind}});
                c["shapes"] = shapes;
                c["hardMatchThreshold"] = entry.threshold;
                c["moneyPerColorIngredient"] = entry.money;
            } else if (type == "ShapeReSetter") {
                c["resetPositionData"] = layoutPath;
            }
        }
    if (!board) return fail("the base scene has no GameController");
    // The HUD draws over the birds, so the copies go where the base's birds were: after the
    // board and before the first object that came after them.
    json objects = json::array();
    size_t insertAt = kept.size();
    for (size_t i = 0; i < kept.size(); ++i)
        if (HasComponent(kept[i], "GameController")) insertAt = i + 1;
    for (size_t i = 0; i < insertAt; ++i) objects.push_back(kept[i]);
    // With a highest id of 40 and a pattern of three objects, the first bird gets 41 to 43 and the
    // second 44 to 46.
    int next = top + 1;
    for (size_t b = 0; b < entry.birds.size(); ++b) {
        const EntryBird& spec = entry.birds[b];
        std::map<int, int> ids;
        // The whole map is filled before Remap runs, so a reference to an object later in the
        // pattern is found too.
        for (const auto& o : pattern) ids[o["id"].get<int>()] = next++;
        json copy = pattern;
        Remap(copy, ids);
        // Own ids change after the references. They still hold the pattern's values here, so each
        // lookup finds its entry.
        for (auto& o : copy) o["id"] = ids[o["id"].get<int>()];
        // The first element is the bird itself, since the pattern can only start with one; its
        // children follow.
        json& body = copy[0];
        body["name"] = "Bird " + std::to_string(b + 1);
        body["transform"]["position"] = {spec.x, 0.05, spec.z};
        for (auto& c : body["components"]) {
            const std::string type = c.value("type", "");
            if (type == "CustomColorPicker") {
                json colours = json::array();
                for (const auto& r : spec.recipe) colours.push_back(ColourPath(r));
                c["colors"] = colours;
            } else if (type == "Bird") {
                c["radius"] = spec.radius;
                // This index counts from 0, while the name above counts from 1.
                c["BirdCountInLevel"] = static_cast<int>(b);
            }
        }
        // The bird's count hint shows its recipe's length.
        for (auto& o : copy)
            if (o.value("name", "") == "Count Hint")
                for (auto& c : o["components"])
                    if (c.value("type", "") == "Text") c["text"] = std::to_string(spec.recipe.size());
        for (auto& o : copy) objects.push_back(o);
    }
    for (size_t i = insertAt; i < kept.size(); ++i) objects.push_back(kept[i]);
    *scene = base;
    (*scene)["objects"] = objects;
    return true;
}

// Gives one position per shape in entry order, with three numbers each where the scene's shapes
// have four.
json ResetLayout(const LevelEntry& entry) {
    json positions = json::array();
    for (const auto& s : entry.shapes) positions.push_back({s.x, 0, s.z});
    return {{"type", "ResetPositionData"}, {"positions", positions}, {"origin", {0, 0, 0}}};
}

}  // namespace tools
