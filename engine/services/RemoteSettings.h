// Stand-in for a publisher's remote-settings SDK: typed getters with defaults over a set of
// values read once per run. The values come from remote_settings.json in the data dir (where an
// operator can change them without a new build), else from the content's bundled defaults.
// A file that is broken, or a value of the wrong type, is reported once and the default is used.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class RemoteSettings {
public:
    static constexpr const char* FileName = "remote_settings.json";

    // Reads `dataDir`/remote_settings.json when it exists, else `bundledPath` when it exists;
    // either must hold one JSON object of key -> value. Missing files leave no values.
    static void Load(const std::string& dataDir, const std::string& bundledPath);
    // The same from text (`source` names it in messages); false when it is not a JSON object.
    static bool LoadText(std::string_view text, const std::string& source);

    // The value under `key`, or `defaultValue` when there is none or it has another type (a
    // wrong type is reported). Integers outside the 32-bit range count as a wrong type.
    static bool GetBool(std::string_view key, bool defaultValue);
    static int GetInt(std::string_view key, int defaultValue);
    static std::string GetString(std::string_view key, std::string_view defaultValue);

    static void Reset();
};

}  // namespace engine
