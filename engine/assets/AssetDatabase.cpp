/*
 * Turns content paths into shared assets, keeping one cache of owned objects that is searched
 * before anything is read. On a miss, Load picks a loader registered for the whole path, then the
 * JSON route, then a loader for the extension, and caches the result only once it is complete. The
 * JSON route looks up the named type in the registry and lets its field declaration pull values
 * through a JsonReader, which can call back into Load for referenced assets. The root must be set
 * and loaders registered before the loads that depend on them. The rest are helpers that parse and
 * format field values and build the error messages.
 */
#include "engine/assets/AssetDatabase.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Fields.h"
#include "engine/assets/JsonDepth.h"
#include "engine/assets/Registry.h"
#include "engine/core/FileText.h"
#include "engine/core/Statics.h"

namespace engine {

namespace {
struct State {
    std::string root = ".";
    // Owns the assets. Callers hold raw pointers, which survive a rehash because the map moves
    // only the unique_ptr.
    std::unordered_map<std::string, std::unique_ptr<Asset>> cache;
    // Keyed by an extension with its dot or by a whole content path; both kinds share this map.
    std::unordered_map<std::string, AssetDatabase::FileLoader> loaders;
    std::vector<std::string> loading;  // cycle detection
};
State& S() {
    return Statics::StateOf<State>(&AssetDatabase::Reset);
}

// Takes the last dot, but only after the last slash: "a/b.tar.gz" gives ".gz", while "v1.2/readme"
// gives "" because its dot belongs to a folder.
std::string Extension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot);
}

// Content paths are relative and stay inside the content tree.
bool SafeRelativePath(const std::string& p) {
    if (p.empty() || p[0] == '/' || p.find('\\') != std::string::npos) return false;
    FileText::Pieces parts(p, '/');
    std::string_view part;
    // Compares whole parts, so "a/../b" is refused but "a/b..c" passes.
    while (parts.Next(part))
        if (part == "..") return false;
    return true;
}
// A data asset from its JSON: the registered type it names, every field checked.
std::unique_ptr<Asset> FromJson(const std::string& path, const nlohmann::json& j) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
        throw LoadError(path + ": an asset file needs a \"type\" string");
    const std::string type = j["type"].get<std::string>();
    const Registry::AssetType* t = Registry::FindAsset(type);
    if (!t) throw LoadError(path + ": unknown asset type \"" + type + "\"");
    std::unique_ptr<Asset> asset = t->create();
    asset->SetAssetPath(path);
    LoadContext ctx(path);
    JsonReader r(j, ctx, type + ".");
    t->fields(asset.get(), r);
    // Must follow the fields call, which records the names the type declares. "type" is allowed
    // separately because it selects the type and is not one of its fields.
    r.Finish({"type"});
    // Object references are only queued while reading, and an asset file has no scene objects to
    // resolve them against, so the first one is reported as an error.
    if (!ctx.fixups.empty())
        ctx.Fail(ctx.fixups.front().field, "an asset cannot refer to scene objects");
    t->loaded(asset.get());
    return asset;
}
}  // namespace

// Cached assets are keyed by relative path, so those already loaded are still returned after the
// root changes, until Reset.
void AssetDatabase::SetRoot(std::string root) {
    S().root = std::move(root);
}
const std::string& AssetDatabase::Root() {
    return S().root;
}
std::string AssetDatabase::FullPath(const std::string& path) {
    return S().root + "/" + path;
}

void AssetDatabase::ReadTextFile(const std::string& full, std::string& out) {
    switch (FileText::ReadAll(full, out)) {
        case FileText::Read::Ok:
            return;
        case FileText::Read::CannotOpen:
            throw LoadError(full + ": cannot open file");
        case FileText::Read::CannotRead:
            throw LoadError(full + ": cannot read file");
    }
}

void AssetDatabase::RegisterLoader(const std::string& ext, FileLoader loader) {
    S().loaders[ext] = std::move(loader);
}

// Replaces and destroys an asset already stored under this path, so no pointer to the old one may
// still be in use.
void AssetDatabase::Add(const std::string& path, std::unique_ptr<Asset> asset) {
    asset->SetAssetPath(path);
    S().cache[path] = std::move(asset);
}

Asset* AssetDatabase::AddJson(const std::string& path, const nlohmann::json& j) {
    // When the path is taken, `j` is not even looked at, so errors in it go unreported.
    if (Asset* kept = Cached(path)) return kept;
    std::unique_ptr<Asset> asset = FromJson(path, j);
    Asset* raw = asset.get();
    S().cache[path] = std::move(asset);
    return raw;
}

Asset* AssetDatabase::Cached(const std::string& path) {
    auto& cache = S().cache;
    auto it = cache.find(path);
    return it == cache.end() ? nullptr : it->second.get();
}

nlohmann::json AssetDatabase::ReadJson(const std::string& path) {
    if (!SafeRelativePath(path))
        throw LoadError(path +
                        ": asset paths are relative to the content folder and may not leave it");
    std::string text;
    ReadTextFile(FullPath(path), text);
    // Runs on the raw text before the parser; a non-zero result is the line to report.
    if (const size_t line = JsonNestingLine(text))
        throw LoadError(path + ": " + JsonNestingMessage(line));
    // With exceptions off, bad syntax yields a discarded value, which becomes a LoadError below.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) throw LoadError(path + ": not valid JSON");
    return j;
}

Asset* AssetDatabase::Load(const std::string& path) {
    auto& s = S();
    // Comes before the path check, so an asset registered from code is found whatever its path
    // looks like.
    if (auto it = s.cache.find(path); it != s.cache.end()) return it->second.get();
    if (!SafeRelativePath(path))
        throw LoadError(path +
                        ": asset paths are relative to the content folder and may not leave it");
    // Holds the chain of loads in progress: if A.json refers to B.json and B.json back to A.json,
    // the list is [A, B] when A is asked for again.
    for (const auto& l : s.loading)
        if (l == path)
            throw LoadError(path + ": asset refers to itself through a cycle of references");
    const std::string ext = Extension(path);
    const std::string full = FullPath(path);
    std::unique_ptr<Asset> asset;
    s.loading.push_back(path);
    // Removes the path on return and on a throw alike; otherwise a failed load would look like a
    // cycle on the next try.
    struct Pop {
        ~Pop() { S().loading.pop_back(); }
    } pop;
    // Tried first, so a loader for a whole path wins even over the JSON route.
    if (auto own = s.loaders.find(path); own != s.loaders.end()) {
        asset = own->second(full, path);
        if (!asset) throw LoadError(path + ": could not be loaded");
        asset->SetAssetPath(path);
    } else if (ext == ".json") {
        asset = FromJson(path, ReadJson(path));
    } else {
        auto it = s.loaders.find(ext);
        if (it == s.loaders.end())
            throw LoadError(path + ": no loader for files of type \"" + ext + "\"");
        asset = it->second(full, path);
        if (!asset) throw LoadError(path + ": could not be loaded");
        asset->SetAssetPath(path);
    }
    Asset* raw = asset.get();
    // Reached only on success, so a failed load leaves no entry and a later call tries again.
    s.cache[path] = std::move(asset);
    return raw;
}

void AssetDatabase::Reset() {
    auto& s = S();
    // Destroys every asset, so pointers obtained from Load must not be used afterwards.
    s.cache.clear();
    s.loading.clear();
    // Loaders belong to modules and stay registered; the root is set again by each run.
}

// ---- Field helpers used by JsonReader ------------------------------------------------------

void LoadContext::Fail(const std::string& field, const std::string& message) const {
    std::string m = file;
    if (!object.empty()) m += ": " + object;
    if (!field.empty()) m += ": " + field;
    m += ": " + message;
    throw LoadError(m);
}

std::string JsonTypeName(const nlohmann::json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a boolean";
    // Must precede the general number test, which is true for integers too.
    if (j.is_number_integer()) return "an integer";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "a list";
    return "an object";
}

bool ParseObjectRef(const nlohmann::json& j, std::vector<int64_t>& ids) {
    // On a false result the list may hold the parts read so far ("1/x" leaves 1), so use it only
    // on true.
    ids.clear();
    if (j.is_number_integer()) {
        ids.push_back(j.get<int64_t>());
        return true;
    }
    if (!j.is_string()) return false;
    // "1/37/4": every part a plain decimal id, so a typo is refused rather than half read.
    const std::string& s = j.get_ref<const std::string&>();
    size_t from = 0;
    // The bound is inclusive so that the empty part after a trailing slash, as in "1/", is visited
    // and refused.
    while (from <= s.size()) {
        size_t to = s.find('/', from);
        if (to == std::string::npos) to = s.size();
        size_t i = from;
        if (i < to && s[i] == '-') ++i;
        // Refuses an empty part or a lone minus. At most 18 characters, sign included, always fit
        // in 64 bits, so stoll cannot overflow.
        if (i == to || to - from > 18) return false;
        for (size_t k = i; k < to; ++k)
            if (s[k] < '0' || s[k] > '9') return false;
        ids.push_back(std::stoll(s.substr(from, to - from)));
        from = to + 1;
    }
    return !ids.empty();
}

std::string ObjectRefText(const std::vector<int64_t>& ids) {
    std::string out;
    // Appended piece by piece: GCC 12's optimiser misreads the joined temporary as an
    // overlapping copy and a release build stops on that warning.
    for (int64_t id : ids) {
        if (!out.empty()) out += '/';
        out += std::to_string(id);
    }
    return out;
}

Asset* LoadAssetForField(const std::string& path, LoadContext& ctx, const FieldPath& field) {
    try {
        return AssetDatabase::Load(path);
    } catch (const LoadError& e) {
        // Wraps the inner message with the referring file and field, so nested failures read as a
        // chain from the outer asset to the cause.
        ctx.Fail(field, std::string("cannot load asset: ") + e.what());
    }
}

void JsonReader::Finish(std::initializer_list<const char*> alsoAllowed) const {
    for (auto it = _json.begin(); it != _json.end(); ++it) {
        const std::string& k = it.key();
        bool allowed = false;
        for (const char* n : _seen) allowed |= k == n;
        for (const char* a : alsoAllowed) allowed |= k == a;
        if (!allowed) _ctx.Fail(_prefix + k, "unknown field");
    }
}

Color ParseHexColor(const std::string& s, bool* ok) {
    *ok = false;
    // For "#FF8000" the loop reads three pairs, 255, 128 and 0, and alpha keeps its default 255,
    // giving about (1, 0.502, 0, 1).
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return {};
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        unsigned byte = 0;
        for (int k = 0; k < 2; ++k) {
            const char c = s[1 + i * 2 + static_cast<size_t>(k)];
            unsigned d;
            if (c >= '0' && c <= '9')
                d = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                d = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                d = static_cast<unsigned>(c - 'A' + 10);
            else
                return {};
            byte = byte * 16 + d;
        }
        v[i] = byte;
    }
    *ok = true;
    return {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
}

}  // namespace engine
