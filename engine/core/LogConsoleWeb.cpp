// The console of the web build is the browser's: warnings and errors keep their kind there, so
// the developer tools colour and filter them.
#include <emscripten/emscripten.h>

#include <string>

#include "engine/core/Log.h"

namespace engine {

void WriteToConsole(LogLevel level, std::string_view line) {
    int kind = EM_LOG_CONSOLE;
    switch (level) {
        case LogLevel::Debug:
            kind |= EM_LOG_DEBUG;
            break;
        case LogLevel::Info:
            kind |= EM_LOG_INFO;
            break;
        case LogLevel::Warning:
            kind |= EM_LOG_WARN;
            break;
        case LogLevel::Error:
            kind |= EM_LOG_ERROR;
            break;
    }
    const std::string text(line);
    emscripten_log(kind, "%s", text.c_str());
}

}  // namespace engine
