#include "engine/prefs/DataDir.h"

#include <cstdlib>

namespace engine {

namespace {
// An unset and an empty variable mean the same, as the XDG base directory rules have it.
const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}
}  // namespace

std::string ResolveDataDir(const std::string& cliValue) {
    if (!cliValue.empty()) return cliValue;
    if (const char* dir = NonEmptyEnv("TINTWELL_DATA_DIR")) return dir;
    // The XDG rules say a relative path in these variables is invalid and must be ignored.
    if (const char* xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::string(xdg) + "/tintwell";
    }
    if (const char* home = NonEmptyEnv("HOME")) return std::string(home) + "/.local/share/tintwell";
    return {};
}

}  // namespace engine
