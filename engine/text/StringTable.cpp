/*
 * Reads an index and per-language JSON files, checks them against each other and answers text
 * lookups from the result. Load fills a temporary State through LoadInto, moves the table into the
 * shared one behind S(), then picks a language through UseDeviceLanguage, MatchLanguage and
 * SetLanguage. Find turns a key into a position in the sorted keys, and Text uses it in the
 * current language's row. Find triggers the first load through EnsureLoaded, but Text does not, so
 * an index has to come from an earlier Find.
 */
#include "engine/text/StringTable.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/JsonDepth.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/text/NumberFormat.h"

namespace engine {

namespace {

constexpr std::string_view Placeholder = "{0}";

// Each row of `texts` runs parallel to `keys`, and `current` selects the row, with -1 for no
// language. The three tables are replaced together, because an index is valid for all of them or
// for none.
struct State {
    std::vector<std::string> keys;                // sorted
    std::vector<std::string> languages;           // index order
    std::vector<std::vector<std::string>> texts;  // [language][key]
    int current = -1;
    bool loaded = false;
    bool loadTried = false;  // a lookup already tried (and maybe failed) to load
    std::vector<std::string> device;
    CallbackList<> changed;
    std::string scratch;  // Format's number
};
State& S() {
    return Statics::StateOf<State>(&StringTable::Reset);
}

// A language tag taken apart: lower-case language, script and region subtags. POSIX names
// ("zh_CN.UTF-8@euro") and BCP 47 tags ("zh-Hant-TW") alike.
struct Tag {
    std::string language, script, region;
};

// Splits at "-" or "_" after dropping the encoding and modifier: "zh_CN.UTF-8" gives zh, hans, cn
// and "zh-Hant-TW" gives zh, hant, tw. A four-letter part counts as a script only before a region,
// and parts that fit no slot are ignored.
Tag ParseTag(std::string_view name) {
    name = name.substr(0, name.find_first_of(".@"));
    Tag t;
    int part = 0;
    size_t at = 0;
    // `<=` lets an empty name run one round and yield an empty language; after the last part `at`
    // is size + 1, which ends the loop.
    while (at <= name.size()) {
        size_t end = name.find_first_of("-_", at);
        if (end == std::string_view::npos) end = name.size();
        std::string sub(name.substr(at, end - at));
        for (char& c : sub) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (part == 0)
            t.language = sub;
        else if (sub.size() == 4 && t.script.empty() && t.region.empty())
            t.script = sub;
        else if ((sub.size() == 2 || sub.size() == 3) && t.region.empty())
            t.region = sub;
        ++part;
        at = end + 1;
    }
    // The C and POSIX locales name no language; left empty, they are turned down by Serves.
    if (t.language == "c" || t.language == "posix") t.language.clear();
    // Chinese names its script by its region when it does not say it.
    if (t.language == "zh" && t.script.empty()) {
        const bool traditional = t.region == "tw" || t.region == "hk" || t.region == "mo";
        t.script = traditional ? "hant" : "hans";
    }
    return t;
}

bool SameTag(const Tag& a, const Tag& b) {
    return a.language == b.language && a.script == b.script && a.region == b.region;
}

// A preference a language serves: the same language in no other script.
bool Serves(const Tag& table, const Tag& wanted) {
    // Region is not compared, so a table with "en-US" serves a device that asks for "en-GB".
    if (table.language.empty() || table.language != wanted.language) return false;
    // A script missing on either side is no obstacle. ParseTag always fills it for Chinese, so
    // "zh-TW" (hant) is not served by "zh-CN" (hans).
    return table.script.empty() || wanted.script.empty() || table.script == wanted.script;
}

nlohmann::json ParseFile(const std::string& rel) {
    std::string text;
    try {
        AssetDatabase::ReadTextFile(AssetDatabase::FullPath(rel), text);
    } catch (const LoadError&) {
        throw LoadError(rel + ": cannot open the file");
    }
    if (const size_t line = JsonNestingLine(text))
        throw LoadError(rel + ": " + JsonNestingMessage(line));
    // With exceptions turned off the parser returns a discarded value on bad input, which becomes
    // a LoadError here like the other failures.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) throw LoadError(rel + ": not valid JSON");
    return j;
}

[[noreturn]] void FailKey(const std::string& file, const std::string& key,
                          const std::string& what) {
    throw LoadError(file + ": key \"" + key + "\": " + what);
}

// Checks that every "{" of `text` opens a "{0}"; returns whether it has one.
bool HasPlaceholder(const std::string& file, const std::string& key, std::string_view text) {
    bool found = false;
    for (size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at + 1)) {
        // Near the end of the text substr returns fewer characters, so a cut-off "{0" fails the
        // comparison too. A lone "}" is accepted.
        if (text.substr(at, Placeholder.size()) != Placeholder)
            FailKey(file, key, "\"{\" must start {0}, the number's place");
        found = true;
    }
    return found;
}

void LoadInto(State& s, std::string_view folder) {
    const std::string dir(folder);
    const std::string indexFile = dir + "/" + StringTable::IndexFile;
    const auto index = ParseFile(indexFile);
    if (!index.is_object() || !index.contains("languages") || !index["languages"].is_array() ||
        index["languages"].empty())
        throw LoadError(indexFile +
                        ": expected {\"languages\": [\"tag\", ...]} with one tag or more");
    std::vector<std::string> languages;
    for (const auto& tag : index["languages"]) {
        if (!tag.is_string() || tag.get_ref<const std::string&>().empty())
            throw LoadError(indexFile + ": languages: every entry must be a language tag");
        // Tags are compared as written, so "en" and "EN" count as two languages.
        if (std::find(languages.begin(), languages.end(), tag.get<std::string>()) !=
            languages.end())
            throw LoadError(indexFile + ": languages: \"" + tag.get<std::string>() +
                            "\" is listed twice");
        languages.push_back(tag.get<std::string>());
    }
    // Each language's entries, in key order.
    std::vector<std::string> files;
    std::vector<std::map<std::string, std::string>> tables;
    for (const std::string& tag : languages) {
        files.push_back(dir + "/" + tag + ".json");
        const auto j = ParseFile(files.back());
        if (!j.is_object()) throw LoadError(files.back() + ": expected an object of key: text");
        auto& table = tables.emplace_back();
        for (const auto& [key, text] : j.items()) {
            if (!text.is_string())
                FailKey(files.back(), key,
                        "expected a string, got " + std::string(text.type_name()));
            table.emplace(key, text.get<std::string>());
        }
    }
    // Every key in every language, with a number's place where the first language has one.
    std::map<std::string, size_t> owner;  // a key, and the first file that has it
    // Walks from the last language to the first so that the earliest file overwrites the later
    // ones: a key in files 0 and 2 ends with owner 0.
    for (size_t l = tables.size(); l-- > 0;)
        for (const auto& entry : tables[l]) owner[entry.first] = l;
    for (const auto& [key, from] : owner)
        for (size_t l = 0; l < tables.size(); ++l) {
            auto it = tables[l].find(key);
            if (it == tables[l].end())
                FailKey(files[l], key, "missing (" + files[from] + " has it)");
            // Runs for the owner's own text as well, where the two results agree, so stray braces
            // are found even with a single language.
            const bool here = HasPlaceholder(files[l], key, it->second);
            const bool there = HasPlaceholder(files[from], key, tables[from].at(key));
            if (here != there)
                FailKey(files[l], key,
                        std::string(here ? "has" : "lacks") + " the number's place {0} that " +
                            files[from] + (there ? " has" : " lacks"));
        }
    // The map iterates in key order, which leaves `keys` sorted as the binary search in Find
    // requires.
    s.keys.clear();
    for (const auto& entry : owner) s.keys.push_back(entry.first);
    s.texts.assign(tables.size(), {});
    // Moving the texts out has to wait until the checks above are done, since they still read the
    // tables. Those checks also guarantee that the key exists in each table.
    for (size_t l = 0; l < tables.size(); ++l)
        for (const std::string& key : s.keys) s.texts[l].push_back(std::move(tables[l][key]));
    s.languages = std::move(languages);
    s.loaded = true;
}

void EnsureLoaded() {
    State& s = S();
    // A failed attempt is not repeated on later lookups; an explicit Load or a Reset is needed to
    // try again.
    if (s.loaded || s.loadTried) return;
    s.loadTried = true;
    try {
        StringTable::Load();
    } catch (const LoadError& e) {
        // Labels then show their keys; the game goes on.
        Log::Error("engine: no string table: %s", e.what());
    }
}

}  // namespace

void StringTable::Load(std::string_view folder) {
    State& s = S();
    // Set before any work, so that the EnsureLoaded calls made while choosing the language return
    // at once instead of loading again.
    s.loadTried = true;
    State fresh;
    fresh.device = s.device;
    try {
        LoadInto(fresh, folder);
    } catch (const LoadError&) {
        // Clears the old table but keeps the listeners and device languages, which outlive a
        // failed load. LanguageChanged is not raised here.
        s.keys.clear();
        s.languages.clear();
        s.texts.clear();
        s.current = -1;
        s.loaded = false;
        throw;
    }
    s.keys = std::move(fresh.keys);
    s.languages = std::move(fresh.languages);
    s.texts = std::move(fresh.texts);
    s.loaded = true;
    // An old index means nothing in the new table. With -1 SetLanguage sees a change even if the
    // same tag is chosen, so listeners refresh their texts after a reload.
    s.current = -1;
    UseDeviceLanguage();
}

bool StringTable::Loaded() {
    return S().loaded;
}

int StringTable::Find(std::string_view key) {
    EnsureLoaded();
    const auto& keys = S().keys;
    auto it = std::lower_bound(keys.begin(), keys.end(), key,
                               [](const std::string& k, std::string_view v) { return k < v; });
    // lower_bound gives the first key not less than the wanted one, so equality still has to be
    // tested.
    return it != keys.end() && *it == key ? static_cast<int>(it - keys.begin()) : -1;
}

std::string_view StringTable::Text(int index) {
    const State& s = S();
    if (index < 0 || s.current < 0 || static_cast<size_t>(index) >= s.keys.size()) return {};
    // The view points into the table and must not be kept across a Load or Reset.
    return s.texts[static_cast<size_t>(s.current)][static_cast<size_t>(index)];
}

std::string_view StringTable::Get(std::string_view key) {
    const int i = Find(key);
    return i < 0 ? key : Text(i);
}

void StringTable::Format(int index, int64_t value, std::string& out) {
    const std::string_view text = Text(index);
    out.clear();
    const size_t at = text.find(Placeholder);
    if (at == std::string_view::npos) {
        out.append(text);
        return;
    }
    // The shared scratch string keeps its capacity between calls, so a counter that changes often
    // does not allocate for its digits.
    std::string& digits = S().scratch;
    FormatDecimal(value, digits);
    out.append(text.substr(0, at));
    out.append(digits);
    out.append(text.substr(at + Placeholder.size()));
}

void StringTable::Format(std::string_view key, int64_t value, std::string& out) {
    const int i = Find(key);
    if (i >= 0) return Format(i, value, out);
    out.assign(key);
}

const std::vector<std::string>& StringTable::Languages() {
    EnsureLoaded();
    return S().languages;
}

const std::string& StringTable::Language() {
    // Gives the returned reference something lasting to refer to while no language is current.
    static const std::string none;
    EnsureLoaded();
    const State& s = S();
    return s.current < 0 ? none : s.languages[static_cast<size_t>(s.current)];
}

bool StringTable::SetLanguage(std::string_view tag) {
    EnsureLoaded();
    State& s = S();
    auto it = std::find(s.languages.begin(), s.languages.end(), tag);
    if (it == s.languages.end()) return false;
    const int index = static_cast<int>(it - s.languages.begin());
    if (index == s.current) return true;
    // Stored before the listeners run, so that a lookup made inside a callback already gets the
    // new language.
    s.current = index;
    s.changed.Invoke();
    return true;
}

CallbackList<>& StringTable::LanguageChanged() {
    return S().changed;
}

// Only stores the list; the current language changes at the next Load or UseDeviceLanguage.
void StringTable::SetDeviceLanguages(std::vector<std::string> preferred) {
    S().device = std::move(preferred);
}

const std::vector<std::string>& StringTable::DeviceLanguages() {
    return S().device;
}

std::string StringTable::MatchLanguage(const std::vector<std::string>& preferred) {
    const auto& languages = Languages();
    std::vector<Tag> tags;
    for (const std::string& l : languages) tags.push_back(ParseTag(l));
    // Preference order outranks exactness: with "en-US" and "de" in the table, a device asking for
    // "en-GB" then "de" gets "en-US", because the first preference is already served.
    for (const std::string& p : preferred) {
        const Tag want = ParseTag(p);
        for (size_t i = 0; i < tags.size(); ++i)
            if (SameTag(tags[i], want)) return languages[i];
        for (size_t i = 0; i < tags.size(); ++i)
            if (Serves(tags[i], want)) return languages[i];
    }
    return {};
}

void StringTable::UseDeviceLanguage() {
    EnsureLoaded();
    const std::string match = MatchLanguage(S().device);
    if (!match.empty())
        SetLanguage(match);
    else if (!S().languages.empty())
        SetLanguage(S().languages.front());
}

// Drops listeners and device languages along with the table, and clears `loadTried`, so the next
// lookup loads again.
void StringTable::Reset() {
    S() = State{};
}

}  // namespace engine
