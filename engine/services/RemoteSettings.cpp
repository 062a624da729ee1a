/*
 * Holds one JSON object of settings and answers typed lookups from it, falling back to the
 * caller's default. Load picks a file and passes its text to LoadText, which replaces the whole
 * set; the getters then go through Find and report a mismatched type through WrongType. Before a
 * load, or after a failed one, the set is an empty object, so every getter returns its default.
 */
#include "engine/services/RemoteSettings.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/FileText.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"

namespace engine {

namespace {

struct State {
    nlohmann::json values = nlohmann::json::object();
    std::string source;
};
State& S() {
    return Statics::StateOf<State>(&RemoteSettings::Reset);
}

// Returns null for an absent key. The pointer refers into the shared values, so it must not be
// kept across Load, LoadText or Reset, which replace them.
const nlohmann::json* Find(std::string_view key) {
    const auto& v = S().values;
    const auto it = v.find(std::string(key));
    return it == v.end() ? nullptr : &*it;
}

// The key is printed with an explicit length because a string_view need not end in a null
// character.
void WrongType(std::string_view key, const char* wanted) {
    Log::Warning("tintwell: %s: \"%.*s\" is not %s; using the default", S().source.c_str(),
                 static_cast<int>(key.size()), key.data(), wanted);
}

}  // namespace

void RemoteSettings::Load(const std::string& dataDir, const std::string& bundledPath) {
    S().values = nlohmann::json::object();
    // The data dir's copy wins over the bundled one whenever it is there.
    const std::string own = dataDir.empty() ? std::string() : dataDir + "/" + FileName;
    std::string text;
    for (const std::string& path : {own, bundledPath}) {
        if (path.empty() || FileText::ReadAll(path, text) == FileText::Read::CannotOpen) continue;
        LoadText(text, path);
        // The first file that opens ends the search even if its text is rejected, so a broken file
        // in the data dir leaves the defaults and not the bundled values.
        return;
    }
}

bool RemoteSettings::LoadText(std::string_view text, const std::string& source) {
    S().source = source;
    S().values = nlohmann::json::object();
    // Parsed from a std::string as every other JSON file is, so the program carries one parser.
    nlohmann::json parsed = nlohmann::json::parse(std::string(text), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        Log::Warning("tintwell: %s: not a JSON object of settings; using the defaults",
                     source.c_str());
        return false;
    }
    S().values = std::move(parsed);
    return true;
}

bool RemoteSettings::GetBool(std::string_view key, bool defaultValue) {
    const nlohmann::json* v = Find(key);
    if (!v) return defaultValue;
    if (!v->is_boolean()) {
        WrongType(key, "true or false");
        return defaultValue;
    }
    return v->get<bool>();
}

int RemoteSettings::GetInt(std::string_view key, int defaultValue) {
    const nlohmann::json* v = Find(key);
    if (!v) return defaultValue;
    // Checked before converting: a JSON number beyond int's range must not wrap.
    if (v->is_number_integer()) {
        if (v->is_number_unsigned()) {
            // The parser stores non-negative whole numbers as unsigned and negative ones as
            // signed, so each branch needs its own range check. 3000000000 exceeds 2147483647 and
            // falls through to the warning, while -5 takes the signed branch and is returned. A
            // number written 3.0 is a float and reaches neither.
            const auto u = v->get<uint64_t>();
            if (u <= static_cast<uint64_t>(std::numeric_limits<int>::max()))
                return static_cast<int>(u);
        } else {
            const auto i = v->get<int64_t>();
            if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
                return static_cast<int>(i);
        }
    }
    WrongType(key, "a whole number in the 32-bit range");
    return defaultValue;
}

std::string RemoteSettings::GetString(std::string_view key, std::string_view defaultValue) {
    const nlohmann::json* v = Find(key);
    if (!v) return std::string(defaultValue);
    if (!v->is_string()) {
        WrongType(key, "a text");
        return std::string(defaultValue);
    }
    return v->get<std::string>();
}

void RemoteSettings::Reset() {
    S().values = nlohmann::json::object();
    S().source.clear();
}

}  // namespace engine
