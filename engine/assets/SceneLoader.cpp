#include "engine/assets/SceneLoader.h"

#include <algorithm>
#include <unordered_map>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Fields.h"
#include "engine/assets/JsonDepth.h"
#include "engine/assets/Registry.h"
#include "engine/core/Layers.h"

namespace engine {

namespace {
bool IsPlacement(const nlohmann::json& o) {
    return o.is_object() && o.contains("template");
}

std::string Label(const std::unordered_map<int64_t, const nlohmann::json*>& byId,
                  const nlohmann::json& o) {
    // "object 'Parent/Child' (id 3)"; the chain stops at unknown or cyclic parents, and at
    // parents inside placed templates.
    std::string id = o.contains("id") ? o["id"].dump() : "?";
    if (IsPlacement(o) && o["template"].is_string())
        return "template '" + o["template"].get<std::string>() + "' (id " + id + ")";
    std::string path;
    const nlohmann::json* cur = &o;
    std::vector<const nlohmann::json*> seen;
    for (int depth = 0; cur && depth < 64; ++depth) {
        if (std::find(seen.begin(), seen.end(), cur) != seen.end()) break;
        seen.push_back(cur);
        const std::string name = cur->contains("name") && (*cur)["name"].is_string()
                                     ? (*cur)["name"].get<std::string>()
                                     : "?";
        path = path.empty() ? name : name + "/" + path;
        if (!cur->contains("parent") || !(*cur)["parent"].is_number_integer()) break;
        auto it = byId.find((*cur)["parent"].get<int64_t>());
        cur = it == byId.end() ? nullptr : it->second;
    }
    return "object '" + path + "' (id " + id + ")";
}

// "HUD/Safe Area/Top Bar": a built object's place in its hierarchy, for messages.
std::string HierarchyName(const GameObject* go) {
    std::string path = go->name();
    for (const Transform* p = go->transform()->parent(); p; p = p->parent())
        path = p->gameObject()->name() + "/" + path;
    return path;
}
}  // namespace

// The steps of BuildObjects, in the order they must run: every id is known before any object
// is built (so messages can name parents), every object exists before parents are linked, and
// every object and component exists before in-file references are resolved. A placed template
// is built, with its own references resolved inside it, where its entry stands, then its
// overrides are read; so the objects come out in the order a copy of the template's list
// written there would give.
namespace {
using JsonById = std::unordered_map<int64_t, const nlohmann::json*>;

// What one file's list built: its own objects by id and, per placed template, what that built.
// References from the file reach into a placement by a path of ids ("1/37").
struct Scope {
    std::string file;
    const Scope* up = nullptr;  // the file that places this one
    std::unordered_map<int64_t, GameObject*> objects;
    struct Placed {
        GameObject* root = nullptr;
        std::unique_ptr<Scope> scope;
    };
    std::unordered_map<int64_t, Placed> placed;
};

// The object a reference names, or null with the reason in `why`. A placement's own id names
// its template's root.
GameObject* Find(const Scope& top, const std::vector<int64_t>& ids, std::string& why) {
    const Scope* s = &top;
    for (size_t i = 0; i < ids.size(); ++i) {
        const std::string where = i == 0 ? "" : " in " + s->file;
        if (i + 1 < ids.size()) {
            auto p = s->placed.find(ids[i]);
            if (p == s->placed.end()) {
                why = s->objects.count(ids[i])
                          ? "id " + std::to_string(ids[i]) + where +
                                " is an object, not a placed template"
                          : "no template placed with id " + std::to_string(ids[i]) + where;
                return nullptr;
            }
            s = p->second.scope.get();
            continue;
        }
        if (auto o = s->objects.find(ids[i]); o != s->objects.end()) return o->second;
        if (auto p = s->placed.find(ids[i]); p != s->placed.end()) return p->second.root;
        why = "no object with id " + std::to_string(ids[i]) + where;
    }
    return nullptr;
}

// Step 1: every entry is an object (or a placed template) with a unique integer id.
JsonById IndexIds(const nlohmann::json& objects, LoadContext& ctx) {
    JsonById byId;
    for (size_t i = 0; i < objects.size(); ++i) {
        const auto& o = objects[i];
        ctx.object = "object #" + std::to_string(i);
        if (!o.is_object()) ctx.Fail("", "expected an object, got " + JsonTypeName(o));
        if (!o.contains("id") || !o["id"].is_number_integer())
            ctx.Fail("id", "every object needs an integer id");
        const int64_t id = o["id"].get<int64_t>();
        if (!byId.emplace(id, &o).second)
            ctx.Fail("id", "id " + std::to_string(id) + " is used twice");
    }
    return byId;
}

// The header fields an entry gives (name, tag, layer, active flag), set on a built object.
void ApplyHeader(const nlohmann::json& o, GameObject* go, LoadContext& ctx) {
    if (o.contains("name")) {
        if (!o["name"].is_string())
            ctx.Fail("name", "expected a string, got " + JsonTypeName(o["name"]));
        go->SetName(o["name"].get<std::string>());
    }
    if (o.contains("tag")) {
        if (!o["tag"].is_string())
            ctx.Fail("tag", "expected a string, got " + JsonTypeName(o["tag"]));
        go->SetTag(o["tag"].get<std::string>());
    }
    if (o.contains("layer")) {
        const auto& l = o["layer"];
        int layer = -1;
        if (l.is_string()) {
            layer = Layers::NameToLayer(l.get<std::string>());
            if (layer < 0) ctx.Fail("layer", "unknown layer \"" + l.get<std::string>() + "\"");
        } else if (l.is_number_integer()) {
            layer = l.get<int>();
            if (layer < 0 || layer >= Layers::Count) ctx.Fail("layer", "layer index must be 0..31");
        } else {
            ctx.Fail("layer", "expected a layer name, got " + JsonTypeName(l));
        }
        go->SetLayer(layer);
    }
    if (o.contains("active")) {
        if (!o["active"].is_boolean())
            ctx.Fail("active", "expected true or false, got " + JsonTypeName(o["active"]));
        go->SetActive(o["active"].get<bool>());
    }
}

bool OneOf(const std::string& key, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (key == n) return true;
    return false;
}

// Step 2: the object itself, adopted by the scene.
GameObject* BuildHeader(const nlohmann::json& o, Scene& scene, LoadContext& ctx) {
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!OneOf(it.key(),
                   {"id", "name", "parent", "layer", "active", "tag", "transform", "components"}))
            ctx.Fail(it.key(), "unknown field");
    GameObject* go = scene.Adopt(std::make_unique<GameObject>("GameObject"));
    ApplyHeader(o, go, ctx);
    return go;
}

// The transform's fields from `t`, through its registered type when it is not a plain one.
void Record(const nlohmann::json& j, const Component* c, LoadContext& ctx) {
    if (!ctx.record) return;
    nlohmann::json& into = ctx.record->fields[c];
    if (into.is_null()) into = nlohmann::json::object();
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "type") into[it.key()] = it.value();
}

void ReadTransform(const nlohmann::json& t, GameObject* go, const std::string& type,
                   LoadContext& ctx) {
    Record(t, go->transform(), ctx);
    ctx.reading = go->transform();
    JsonReader r(t, ctx, type + ".");
    if (const Registry::ComponentType* ct = Registry::FindComponent(type))
        ct->fields(go->transform(), r);
    else
        go->transform()->Fields(r);
    r.Finish({"type"});
}

// Step 3: the local pose, and the transform's own type when it is not a plain Transform.
void BuildTransform(const nlohmann::json& o, GameObject* go, LoadContext& ctx) {
    if (!o.contains("transform")) return;
    const auto& t = o["transform"];
    if (!t.is_object()) ctx.Fail("transform", "expected an object, got " + JsonTypeName(t));
    std::string type = "Transform";
    if (t.contains("type")) {
        if (!t["type"].is_string()) ctx.Fail("transform.type", "expected a type name");
        type = t["type"].get<std::string>();
    }
    if (type != "Transform") {
        const Registry::ComponentType* ct = Registry::FindComponent(type);
        if (!ct) ctx.Fail("transform.type", "unknown type \"" + type + "\"");
        auto c = ct->create();
        if (!dynamic_cast<Transform*>(c.get()))
            ctx.Fail("transform.type", "\"" + type + "\" is not a transform");
        go->AddComponent(std::move(c));
    }
    ReadTransform(t, go, type, ctx);
}

// A component's fields and its enabled flag from `cj`.
void ReadComponent(const nlohmann::json& cj, Component* c, const Registry::ComponentType& ct,
                   LoadContext& ctx) {
    Record(cj, c, ctx);
    ctx.reading = c;
    JsonReader r(cj, ctx, ct.name + ".");
    ct.fields(c, r);
    if (cj.contains("enabled")) {
        if (!cj["enabled"].is_boolean()) ctx.Fail(ct.name + ".enabled", "expected true or false");
        c->SetEnabled(cj["enabled"].get<bool>());
    }
    r.Finish({"type", "enabled"});
}

// Step 4: components in file order with their fields; in-file references are queued in ctx.
void BuildComponents(const nlohmann::json& o, GameObject* go, LoadContext& ctx) {
    if (!o.contains("components")) return;
    const auto& cs = o["components"];
    if (!cs.is_array()) ctx.Fail("components", "expected a list, got " + JsonTypeName(cs));
    for (size_t i = 0; i < cs.size(); ++i) {
        const auto& cj = cs[i];
        const std::string where = "components[" + std::to_string(i) + "]";
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            ctx.Fail(where, "a component needs a \"type\" string");
        const std::string type = cj["type"].get<std::string>();
        const Registry::ComponentType* ct = Registry::FindComponent(type);
        if (!ct) ctx.Fail(where, "unknown component type \"" + type + "\"");
        auto c = ct->create();
        if (dynamic_cast<Transform*>(c.get()))
            ctx.Fail(where, "a transform belongs under \"transform\"");
        ReadComponent(cj, go->AddComponent(std::move(c)), *ct, ctx);
    }
}

// An override's component key: "Type", or "Type[1]" for the second component of that type.
Component* FindComponentOf(GameObject* go, const std::string& key, LoadContext& ctx,
                           const Registry::ComponentType*& ct) {
    std::string type = key;
    size_t index = 0;
    if (const size_t open = key.find('['); open != std::string::npos && key.back() == ']') {
        type = key.substr(0, open);
        const std::string n = key.substr(open + 1, key.size() - open - 2);
        if (n.empty() || n.size() > 3 || n.find_first_not_of("0123456789") != std::string::npos)
            ctx.Fail(key, "expected a component type, or Type[N] for its N-th of that type");
        index = std::stoul(n);
    }
    ct = Registry::FindComponent(type);
    if (!ct) ctx.Fail(key, "unknown component type \"" + type + "\"");
    size_t seen = 0;
    for (const auto& c : go->components())
        if (ComponentTypeName(c.get()) == type && seen++ == index) return c.get();
    ctx.Fail(key, seen == 0 ? "the template's object has no " + type + " component"
                            : "the template's object has " + std::to_string(seen) + " " + type +
                                  " component" + (seen == 1 ? "" : "s"));
}

// A placement's overrides, read in the placing file's context: their references name its
// objects, and "P/N" paths reach into what it placed.
//   "overrides": {"3": {"active": false, "transform": {...}, "Image": {"color": "#FFF"},
//                       "components": [{"type": "Canvas", ...}]}}   (the last: added ones)
void ApplyOverrides(const nlohmann::json& o, const Scope& placed, LoadContext& ctx) {
    if (!o.contains("overrides")) return;
    const auto& ov = o["overrides"];
    if (!ov.is_object())
        ctx.Fail("overrides", "expected an object keyed by the template's object ids");
    const std::string placement = ctx.object;
    std::vector<int64_t> ids;
    for (auto it = ov.begin(); it != ov.end(); ++it) {
        const std::string& key = it.key();
        if (!ParseObjectRef(nlohmann::json(key), ids))
            ctx.Fail("overrides", "\"" + key +
                                      "\" is not an object id of the template (such "
                                      "as \"3\", or \"3/5\" inside a template it places)");
        std::string why;
        GameObject* target = Find(placed, ids, why);
        if (!target)
            ctx.Fail("overrides",
                     "\"" + key + "\": " + why + (ids.size() == 1 ? " in " + placed.file : ""));
        ctx.object = placement + ", override of '" + HierarchyName(target) + "' (" + key + ")";
        ctx.overriding = true;
        const auto& v = it.value();
        if (!v.is_object()) ctx.Fail("", "expected an object, got " + JsonTypeName(v));
        ApplyHeader(v, target, ctx);
        for (auto f = v.begin(); f != v.end(); ++f) {
            if (OneOf(f.key(), {"name", "tag", "layer", "active"})) continue;
            if (f.key() == "components") {
                // Components this copy adds after the template's own: whole, as in an object.
                ctx.overriding = false;
                BuildComponents(v, target, ctx);
                ctx.overriding = true;
                continue;
            }
            if (!f.value().is_object())
                ctx.Fail(f.key(), "expected an object of fields, got " + JsonTypeName(f.value()));
            if (f.key() == "transform") {
                if (f.value().contains("type"))
                    ctx.Fail("transform.type", "an override cannot change the transform's type");
                const Registry::ComponentType* ct =
                    Registry::FindComponent(ComponentTypeName(target->transform()));
                ReadTransform(f.value(), target, ct ? ct->name : "Transform", ctx);
                continue;
            }
            const Registry::ComponentType* ct = nullptr;
            Component* c = FindComponentOf(target, f.key(), ctx, ct);
            if (f.value().contains("type"))
                ctx.Fail(f.key() + ".type", "an override names its component by its key");
            ReadComponent(f.value(), c, *ct, ctx);
        }
        ctx.object = placement;
        ctx.overriding = false;
    }
}

std::vector<GameObject*> BuildList(const nlohmann::json& objects, Scene& scene, LoadContext& ctx,
                                   Scope& scope);

// A placed template: its objects built where the entry stands, then the entry's overrides.
void PlaceTemplate(const nlohmann::json& o, Scene& scene, LoadContext& ctx, Scope& scope,
                   std::vector<GameObject*>& built) {
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!OneOf(it.key(), {"id", "template", "parent", "overrides"}))
            ctx.Fail(it.key(), "unknown field of a placed template");
    if (!o["template"].is_string())
        ctx.Fail("template",
                 "expected a template's content path, got " + JsonTypeName(o["template"]));
    const std::string path = o["template"].get<std::string>();
    for (const Scope* s = &scope; s; s = s->up)
        if (s->file == path)
            ctx.Fail("template", "\"" + path + "\" places itself through a cycle of templates");
    // A template first met here is checked by this build itself (the asset database's load
    // would build it once more in a scratch scene), and kept for the next placement once built.
    const Prefab* prefab = nullptr;
    std::unique_ptr<Prefab> fresh;
    if (Asset* cached = AssetDatabase::Cached(path)) {
        prefab = dynamic_cast<const Prefab*>(cached);
        if (!prefab) ctx.Fail("template", path + ": not a template (a \"Prefab\" file)");
    } else {
        try {
            const nlohmann::json j = AssetDatabase::ReadJson(path);
            LoadContext file(path);
            if (!j.is_object() || !j.contains("type") || j["type"] != "Prefab")
                file.Fail("type", "a template is a \"Prefab\" file");
            fresh = std::make_unique<Prefab>();
            JsonReader r(j, file, "Prefab.");
            fresh->Fields(r);
            r.Finish({"type"});
        } catch (const LoadError& e) {
            ctx.Fail("template", e.what());
        }
        prefab = fresh.get();
    }
    Scope::Placed placed;
    placed.scope = std::make_unique<Scope>();
    placed.scope->file = path;
    placed.scope->up = &scope;
    LoadContext inner(path);
    inner.record = ctx.record;
    std::vector<GameObject*> objects;
    try {
        objects = BuildList(prefab->objects, scene, inner, *placed.scope);
    } catch (const LoadError& e) {
        ctx.Fail("template", e.what());
    }
    int roots = 0;
    for (GameObject* go : objects) roots += go->transform()->parent() == nullptr;
    if (roots != 1)
        ctx.Fail("template", path + ": objects: a template needs exactly one root object, found " +
                                 std::to_string(roots));
    if (fresh) AssetDatabase::Add(path, std::move(fresh));
    for (GameObject* go : objects)
        if (!go->transform()->parent()) placed.root = go;
    built.insert(built.end(), objects.begin(), objects.end());
    ApplyOverrides(o, *placed.scope, ctx);
    scope.placed.emplace(o["id"].get<int64_t>(), std::move(placed));
}

// Step 5: parent links, refusing unknown parents and loops. A placement's parent is its
// template root's.
void LinkParents(const nlohmann::json& objects, const JsonById& byId, Scope& scope,
                 LoadContext& ctx) {
    std::vector<int64_t> ids;
    for (const auto& o : objects) {
        if (!o.contains("parent") || o["parent"].is_null()) continue;
        ctx.object = Label(byId, o);
        if (!ParseObjectRef(o["parent"], ids))
            ctx.Fail("parent",
                     "expected an object id (or \"P/N\" inside a placed template) or "
                     "null");
        std::string why;
        GameObject* parent = Find(scope, ids, why);
        if (!parent) ctx.Fail("parent", why);
        const int64_t id = o["id"].get<int64_t>();
        GameObject* child = IsPlacement(o) ? scope.placed[id].root : scope.objects[id];
        // Walk up from the new parent through this file's entries, then through what is
        // linked already: reaching the child means a cycle.
        for (const nlohmann::json* p = ids.size() == 1 ? byId.at(ids[0]) : nullptr; p;) {
            if (p == &o) ctx.Fail("parent", "parent chain loops back to this object");
            if (!p->contains("parent") || !(*p)["parent"].is_number_integer()) break;
            auto up = byId.find((*p)["parent"].get<int64_t>());
            p = up == byId.end() ? nullptr : up->second;
        }
        for (const Transform* p = parent->transform(); p; p = p->parent())
            if (p == child->transform())
                ctx.Fail("parent", "parent chain loops back to this object");
        child->transform()->SetParent(parent->transform(), false);
    }
}

// Step 6: the references queued while reading fields now point at their objects.
void ResolveReferences(const Scope& scope, LoadContext& ctx) {
    for (auto& fx : ctx.fixups) {
        ctx.object = fx.object;
        std::string why;
        GameObject* go = Find(scope, fx.ids, why);
        if (!go) ctx.Fail(fx.field, "dangling reference: " + why);
        if (!fx.apply(go, fx.component)) {
            const std::string what =
                fx.component.empty() ? "a component of the expected type" : "a " + fx.component;
            ctx.Fail(fx.field, "object id " + ObjectRefText(fx.ids) + " ('" + go->name() +
                                   "') has no " + what);
        }
        if (ctx.record) ctx.record->references.push_back({fx.owner, fx.field, go, fx.component});
    }
    ctx.fixups.clear();
}

std::vector<GameObject*> BuildList(const nlohmann::json& objects, Scene& scene, LoadContext& ctx,
                                   Scope& scope) {
    if (!objects.is_array()) ctx.Fail("objects", "expected a list of objects");
    const JsonById byId = IndexIds(objects, ctx);
    std::vector<GameObject*> built;
    for (const auto& o : objects) {
        ctx.object = Label(byId, o);
        if (IsPlacement(o)) {
            PlaceTemplate(o, scene, ctx, scope, built);
            continue;
        }
        GameObject* go = BuildHeader(o, scene, ctx);
        scope.objects[o["id"].get<int64_t>()] = go;
        built.push_back(go);
        BuildTransform(o, go, ctx);
        BuildComponents(o, go, ctx);
    }
    LinkParents(objects, byId, scope, ctx);
    ResolveReferences(scope, ctx);
    return built;
}
}  // namespace

std::vector<GameObject*> SceneLoader::BuildObjects(const nlohmann::json& objects, Scene& scene,
                                                   LoadContext& ctx) {
    Scope scope;
    scope.file = ctx.file;
    return BuildList(objects, scene, ctx, scope);
}

std::unique_ptr<Scene> SceneLoader::ParseScene(const std::string& path, const std::string& text,
                                               int buildIndex, std::vector<GameObject*>& order,
                                               BuildRecord* record) {
    LoadContext ctx(path);
    ctx.record = record;
    if (const size_t line = JsonNestingLine(text)) ctx.Fail("", JsonNestingMessage(line));
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) ctx.Fail("", "not valid JSON");
    if (!j.is_object()) ctx.Fail("", "a scene file is an object with an \"objects\" list");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "objects") ctx.Fail(it.key(), "unknown field");
    auto scene = std::make_unique<Scene>(path, buildIndex);
    // A file without "objects" is an empty scene. Built from the parsed value in place: a
    // conditional expression here would copy the whole object list.
    const nlohmann::json noObjects = nlohmann::json::array();
    const auto objects = j.find("objects");
    order = BuildObjects(objects != j.end() ? *objects : noObjects, *scene, ctx);
    return scene;
}

std::unique_ptr<Scene> SceneLoader::LoadScene(const std::string& path, int buildIndex,
                                              std::vector<GameObject*>& order) {
    std::string text;
    try {
        // Only the read sits inside the try, so a missing file is reported by its content-relative
        // path while errors from ParseScene pass through with their own detail.
        AssetDatabase::ReadTextFile(AssetDatabase::FullPath(path), text);
    } catch (const LoadError&) {
        throw LoadError(path + ": cannot open the scene file");
    }
    return ParseScene(path, text, buildIndex, order);
}

// Reached through the `loaded` callback that Registry::AddAsset sets up. The scratch scene is
// never given to Runtime or activated, and it goes away with its objects on return.
void Prefab::OnLoaded() {
    Scene scratch(assetPath());
    LoadContext ctx(assetPath());
    auto built = SceneLoader::BuildObjects(objects, scratch, ctx);
    int roots = 0;
    // Each comparison adds 0 or 1. With object 2 under object 1 and object 3 without a parent, the
    // count is 2 and the template is refused.
    for (GameObject* go : built) roots += go->transform()->parent() == nullptr;
    // The root count concerns the whole list, so the label of the last object handled must not
    // appear in the message.
    ctx.object.clear();
    if (roots != 1)
        ctx.Fail("objects",
                 "a template needs exactly one root object, found " + std::to_string(roots));
}

// Returns null without a prefab or an active scene.
GameObject* Instantiate(const Prefab* prefab, Transform* parent) {
    Scene* scene = Runtime::ActiveScene();
    if (!prefab || !scene) return nullptr;
    LoadContext ctx(prefab->assetPath());
    // The template was checked when it loaded, so building again cannot fail on content.
    auto built = SceneLoader::BuildObjects(prefab->objects, *scene, ctx);
    GameObject* root = nullptr;
    // OnLoaded has established that there is exactly one root, so this finds that one whatever its
    // place in the list.
    for (GameObject* go : built)
        if (!go->transform()->parent()) root = go;
    // Attached before activation, so that Awake and OnEnable already see the copy under its final
    // parent.
    if (root && parent) root->transform()->SetParent(parent, false);
    Runtime::ActivateObjects(built);
    return root;
}

}  // namespace engine
