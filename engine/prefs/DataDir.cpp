#include "engine/prefs/DataDir.h"

#include <cstdlib>

namespace engine {

namespace {
// An unset and an empty variable mean the same, as the XDG base directory rules have it.
const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// Ours, else the XDG variable's tintwell folder, else the one under HOME.
std::string Resolve(const char* ours, const char* xdgName, const char* underHome) {
    if (const char* dir = NonEmptyEnv(ours)) return dir;
    // The XDG rules say a relative path in these variables is invalid and must be ignored.
    if (const char* xdg = NonEmptyEnv(xdgName); xdg != nullptr && xdg[0] == '/') {
        return std::string(xdg) + "/tintwell";
    }
    if (const char* home = NonEmptyEnv("HOME")) return std::string(home) + underHome;
    return {};
}
}  // namespace

std::string ResolveDataDir(const std::string& cliValue) {
    if (!cliValue.empty()) return cliValue;
    return Resolve("TINTWELL_DATA_DIR", "XDG_DATA_HOME", "/.local/share/tintwell");
}

std::string ResolveCacheDir() {
    return Resolve("TINTWELL_CACHE_DIR", "XDG_CACHE_HOME", "/.cache/tintwell");
}

}  // namespace engine
