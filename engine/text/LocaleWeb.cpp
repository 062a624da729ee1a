// Browser locale: the page's preferred language (navigator.language, e.g. "de-DE").
#include <emscripten/emscripten.h>

#include <cstdlib>

#include "engine/text/NumberFormat.h"

namespace engine {

namespace {
// clang-format off
EM_JS(char*, tw_navigator_language, (), {
    var lang = (typeof navigator !== 'undefined' && navigator.language) ? navigator.language : "";
    return stringToNewUTF8(lang);
});
// clang-format on
}  // namespace

std::string PlatformLocaleName() {
    char* raw = tw_navigator_language();
    std::string name = raw ? raw : "";
    std::free(raw);
    return name;
}

}  // namespace engine
