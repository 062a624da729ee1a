// The console of a desktop or headless run is standard error, one line per report.
#include <cstdio>

#include "engine/core/Log.h"

namespace engine {

void WriteToConsole(LogLevel, std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace engine
