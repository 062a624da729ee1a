// The game's logging front: callers say what went wrong as they would to a console, and the
// three writes hand it to the engine's report sink at their level. The drawing calls stay
// empty, since the game has no debug-drawing overlay to put them on.
#pragma once

#include <string_view>

#include "engine/core/Log.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace Tintwell {

class Logger {
public:
    static void WriteLog(std::string_view s) { engine::Log::Write(engine::LogLevel::Info, s); }
    static void WriteLogErr(std::string_view s) { engine::Log::Write(engine::LogLevel::Error, s); }
    static void WriteLogWarning(std::string_view s) {
        engine::Log::Write(engine::LogLevel::Warning, s);
    }
    static void DrawLine(engine::Vector3, engine::Vector3, engine::Color) {}
    static void DrawRay(engine::Vector3, engine::Vector3, engine::Color) {}
    static void DrawColor(engine::Color) {}
};

}  // namespace Tintwell
