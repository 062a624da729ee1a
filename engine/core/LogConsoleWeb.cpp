// The console of the web build is the browser's: warnings and errors keep their kind there, so
// the developer tools colour and filter them.
#include <emscripten/emscripten.h>

#include <string>

#include "engine/core/Log.h"

namespace {

// Straight to the console's method for the kind: the runtime's own logging call would bring its
// printf-style formatter into every first download for a line that is already formatted.
// clang-format off
EM_JS(void, tw_console_write, (int kind, const char* text), {
    var line = UTF8ToString(text);
    if (kind == 3) console.error(line);
    else if (kind == 2) console.warn(line);
    else if (kind == 1) console.info(line);
    else console.debug(line);
});
// clang-format on

}  // namespace

namespace engine {

void WriteToConsole(LogLevel level, std::string_view line) {
    int kind = 0;
    switch (level) {
        case LogLevel::Debug:
            kind = 0;
            break;
        case LogLevel::Info:
            kind = 1;
            break;
        case LogLevel::Warning:
            kind = 2;
            break;
        case LogLevel::Error:
            kind = 3;
            break;
    }
    const std::string text(line);
    tw_console_write(kind, text.c_str());
}

}  // namespace engine
