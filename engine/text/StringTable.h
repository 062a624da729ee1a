// Every text a player reads, in every language the content ships: strings/languages.json lists
// the language tags (the first is used when the device asks for none of them) and each
// strings/<tag>.json maps a key to its text, with "{0}" where a number goes. The current
// language follows the device unless code picks one, and listeners hear of every change.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CallbackList.h"

namespace engine {

class StringTable {
public:
    static constexpr const char* Folder = "strings";            // content-relative
    static constexpr const char* IndexFile = "languages.json";  // in Folder

    // Reads the index and every language under `folder` of the asset root and makes the device's
    // best language current. Strict: a file that is missing or not a flat object of strings, a
    // key one language has and another lacks, a "{" that is not "{0}", or a "{0}" in one
    // language but not in another throws LoadError naming the file and the key. A failed load
    // leaves the table empty.
    static void Load(std::string_view folder = Folder);
    // Whether a table is in use (loaded, explicitly or by the first lookup).
    static bool Loaded();

    // Index of `key`, stable for the run; -1 when the table has no such key. The first lookup
    // of a run that loaded nothing loads the content's table, and says once if it cannot.
    static int Find(std::string_view key);
    // The text of entry `index` in the current language; empty for -1.
    static std::string_view Text(int index);
    // Text(Find(key)), or the key itself when the table lacks it, so a slip shows on screen.
    static std::string_view Get(std::string_view key);
    // The text of entry `index` with its "{0}" replaced by `value` in plain decimal digits,
    // written into `out` (cleared first, reused: no allocation once it has grown).
    static void Format(int index, int64_t value, std::string& out);
    static void Format(std::string_view key, int64_t value, std::string& out);

    // Language tags in the index's order, and the current one.
    static const std::vector<std::string>& Languages();
    static const std::string& Language();
    // Makes `tag` current; false (and nothing changes) when the table has no such language.
    // Raises LanguageChanged when the language really changes.
    static bool SetLanguage(std::string_view tag);
    static CallbackList<>& LanguageChanged();

    // The device's preferred languages, most wanted first, as the platform names them
    // ("zh-CN", "en_GB.UTF-8", ...); the platform sets them once at start.
    static void SetDeviceLanguages(std::vector<std::string> preferred);
    static const std::vector<std::string>& DeviceLanguages();
    // The table's language that best serves `preferred`: for the first preference that any
    // language serves, an exact tag, else the same language in a script it can read (Chinese
    // of mainland China and Singapore reads Simplified, of Taiwan, Hong Kong and Macau
    // Traditional). Empty when none is served.
    static std::string MatchLanguage(const std::vector<std::string>& preferred);
    // Makes the device's best language current, or the index's first when it has none.
    static void UseDeviceLanguage();

    static void Reset();
};

}  // namespace engine
