// Desktop (and headless) locale: the POSIX environment, in the order the C library consults it
// for number formatting.
#include <cstdlib>

#include "engine/text/NumberFormat.h"

namespace engine {

std::string PlatformLocaleName() {
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return v;
    }
    return {};
}

}  // namespace engine
