/*
 * Turns a JSON list of objects into GameObjects inside a Scene, for scene files and for prefabs
 * alike. BuildObjects does the work in passes over the same list: index the ids, create the
 * objects with their components, link parents, then apply the references collected in the
 * LoadContext. ParseScene runs it on a fresh scene, Prefab::OnLoaded on a scratch scene as a
 * check, and Instantiate on the active scene. Of these only Instantiate activates what it built; a
 * loaded scene is activated by the caller, from the order list. Errors leave through ctx.Fail, and
 * the code after each such call relies on it not returning.
 */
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
// Builds the path from the object upwards, putting each parent's name in front. It runs before the
// fields are validated, so it checks the type of each value it reads and shows "?" for a missing
// or non-string name.
std::string Label(const std::unordered_map<int64_t, const nlohmann::json*>& byId,
                  const nlohmann::json& o) {
    // "object 'Parent/Child' (id 3)"; the chain stops at unknown or cyclic parents.
    std::string path;
    const nlohmann::json* cur = &o;
    std::vector<const nlohmann::json*> seen;
    // Two limits end a bad chain. The seen list stops at the first repeat: with 1 under 2 and 2
    // under 1, the label for 1 reads "2/1". The counter caps the path at the 64 names nearest the
    // object.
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
    std::string id = o.contains("id") ? o["id"].dump() : "?";
    return "object '" + path + "' (id " + id + ")";
}
}  // namespace

// Needs several passes because an object may name a parent or a reference that comes later in the
// list. Nothing is rolled back on failure: objects adopted so far stay in `scene`, so callers
// either discard the scene, as ParseScene does, or pass a list that was built before, as
// Instantiate does. The returned pointers are borrowed; the scene owns the objects.
std::vector<GameObject*> SceneLoader::BuildObjects(const nlohmann::json& objects, Scene& scene,
                                                   LoadContext& ctx) {
    if (!objects.is_array()) ctx.Fail("objects", "expected a list of objects");
    // Holds pointers into `objects`, so the list must stay alive and unchanged until this function
    // returns.
    std::unordered_map<int64_t, const nlohmann::json*> byId;
    for (size_t i = 0; i < objects.size(); ++i) {
        const auto& o = objects[i];
        // Until all ids are indexed an object can only be named by its position, counted from 0.
        // The next pass switches to Label, which follows parents through the finished index.
        ctx.object = "object #" + std::to_string(i);
        if (!o.is_object()) ctx.Fail("", "expected an object, got " + JsonTypeName(o));
        if (!o.contains("id") || !o["id"].is_number_integer())
            ctx.Fail("id", "every object needs an integer id");
        const int64_t id = o["id"].get<int64_t>();
        // emplace leaves the first entry alone and reports false when the id is already there,
        // which is how duplicates are found.
        if (!byId.emplace(id, &o).second)
            ctx.Fail("id", "id " + std::to_string(id) + " is used twice");
    }

    std::vector<GameObject*> built;
    std::unordered_map<int64_t, GameObject*> goById;
    for (const auto& o : objects) {
        ctx.object = Label(byId, o);
        for (auto it = o.begin(); it != o.end(); ++it) {
            // Field names are matched exactly, so a misspelt one such as "Layer" is an error and
            // not a silently ignored setting. A new object field has to be added to this list as
            // well as read below.
            static const char* known[] = {"id",     "name", "parent",    "layer",
                                          "active", "tag",  "transform", "components"};
            bool ok = false;
            for (const char* k : known) ok |= it.key() == k;
            if (!ok) ctx.Fail(it.key(), "unknown field");
        }
        std::string name = "GameObject";
        if (o.contains("name")) {
            if (!o["name"].is_string())
                ctx.Fail("name", "expected a string, got " + JsonTypeName(o["name"]));
            name = o["name"].get<std::string>();
        }
        GameObject* go = scene.Adopt(std::make_unique<GameObject>(name));
        // The first pass proved that each id is present, an integer and unique, so it is read here
        // without checks and no entry is overwritten.
        goById[o["id"].get<int64_t>()] = go;
        built.push_back(go);
        if (o.contains("tag")) {
            if (!o["tag"].is_string())
                ctx.Fail("tag", "expected a string, got " + JsonTypeName(o["tag"]));
            go->SetTag(o["tag"].get<std::string>());
        }
        if (o.contains("layer")) {
            const auto& l = o["layer"];
            // Each branch below either sets a valid index or fails, so -1 never reaches SetLayer.
            int layer = -1;
            if (l.is_string()) {
                layer = Layers::NameToLayer(l.get<std::string>());
                if (layer < 0) ctx.Fail("layer", "unknown layer \"" + l.get<std::string>() + "\"");
            } else if (l.is_number_integer()) {
                layer = l.get<int>();
                if (layer < 0 || layer >= Layers::Count)
                    ctx.Fail("layer", "layer index must be 0..31");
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
        if (o.contains("transform")) {
            const auto& t = o["transform"];
            if (!t.is_object()) ctx.Fail("transform", "expected an object, got " + JsonTypeName(t));
            std::string type = "Transform";
            if (t.contains("type")) {
                if (!t["type"].is_string()) ctx.Fail("transform.type", "expected a type name");
                type = t["type"].get<std::string>();
            }
            // Any registered component derived from Transform can stand in for the plain one. The
            // cast check comes before AddComponent, so a type of the wrong kind is never attached.
            if (type != "Transform") {
                const Registry::ComponentType* ct = Registry::FindComponent(type);
                if (!ct) ctx.Fail("transform.type", "unknown type \"" + type + "\"");
                auto c = ct->create();
                if (!dynamic_cast<Transform*>(c.get()))
                    ctx.Fail("transform.type", "\"" + type + "\" is not a transform");
                go->AddComponent(std::move(c));
                JsonReader r(t, ctx, type + ".");
                // The registered reader does a static_cast to the concrete type, so transform()
                // has to return the component just added; any other transform here would be
                // undefined behaviour.
                ct->fields(go->transform(), r);
                // "type" is consumed by the loader and not by the component's own fields, so it is
                // named to Finish separately.
                r.Finish({"type"});
            } else {
                JsonReader r(t, ctx, "Transform.");
                go->transform()->Fields(r);
                r.Finish({"type"});
            }
        }
        if (o.contains("components")) {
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
                // Transforms are refused here, which leaves the "transform" field as the one place
                // in a file that chooses an object's transform.
                if (dynamic_cast<Transform*>(c.get()))
                    ctx.Fail(where, "a transform belongs under \"transform\"");
                // Ownership moves to the object, so the raw pointer is kept for reading the fields
                // and setting the enabled flag.
                Component* raw = go->AddComponent(std::move(c));
                JsonReader r(cj, ctx, type + ".");
                ct->fields(raw, r);
                if (cj.contains("enabled")) {
                    if (!cj["enabled"].is_boolean())
                        ctx.Fail(type + ".enabled", "expected true or false");
                    raw->SetEnabled(cj["enabled"].get<bool>());
                }
                r.Finish({"type", "enabled"});
            }
        }
    }

    // Parents are linked once all objects exist, so a child may be listed before its parent. A
    // missing or null parent leaves the object as a root.
    for (const auto& o : objects) {
        if (!o.contains("parent") || o["parent"].is_null()) continue;
        ctx.object = Label(byId, o);
        if (!o["parent"].is_number_integer()) ctx.Fail("parent", "expected an object id or null");
        const int64_t pid = o["parent"].get<int64_t>();
        auto it = goById.find(pid);
        if (it == goById.end()) ctx.Fail("parent", "no object with id " + std::to_string(pid));
        GameObject* child = goById[o["id"].get<int64_t>()];
        // Walk up from the new parent: reaching the child means a cycle.
        for (const nlohmann::json* p = byId[pid]; p;) {
            if (p == &o) ctx.Fail("parent", "parent chain loops back to this object");
            if (!p->contains("parent") || !(*p)["parent"].is_number_integer()) break;
            auto up = byId.find((*p)["parent"].get<int64_t>());
            p = up == byId.end() ? nullptr : up->second;
        }
        child->transform()->SetParent(it->second->transform(), false);
    }

    // References come last because their targets may be any object in the list, with its
    // components already attached. apply receives the target and the wanted component's name, and
    // returns false when the target has nothing suitable.
    for (auto& fx : ctx.fixups) {
        auto it = goById.find(fx.id);
        if (it == goById.end())
            ctx.Fail(fx.field, "dangling reference: no object with id " + std::to_string(fx.id));
        if (!fx.apply(it->second, fx.component)) {
            const std::string what =
                fx.component.empty() ? "a component of the expected type" : "a " + fx.component;
            ctx.Fail(fx.field, "object id " + std::to_string(fx.id) + " ('" + it->second->name() +
                                   "') has no " + what);
        }
    }
    // Emptied so that another build with the same context would not apply these references again.
    ctx.fixups.clear();
    return built;
}

// Checks the text in stages, each relying on the one before: nesting, syntax, top-level shape,
// then the objects. `order` is assigned only after the build succeeds, so on failure the caller's
// list is unchanged.
std::unique_ptr<Scene> SceneLoader::ParseScene(const std::string& path, const std::string& text,
                                               int buildIndex, std::vector<GameObject*>& order) {
    LoadContext ctx(path);
    // Runs on the raw text, before the parser sees it. The result is the line to report, and 0
    // means the nesting is acceptable.
    if (const size_t line = JsonNestingLine(text)) ctx.Fail("", JsonNestingMessage(line));
    // The false argument turns off parser exceptions; bad text gives a discarded value, tested
    // next.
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
