// The game's logging facade. Callers report what went wrong as they would to a console, but in
// the shipped game every operation returns at once: nothing is printed, stored or drawn. Kept so
// the call sites keep their messages and a debug build could route them somewhere later.
#pragma once

#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace Tintwell {

class Logger {
public:
    static void WriteLog(std::string_view) {}
    static void WriteLogErr(std::string_view) {}
    static void WriteLogWarning(std::string_view) {}
    static void DrawLine(engine::Vector3, engine::Vector3, engine::Color) {}
    static void DrawRay(engine::Vector3, engine::Vector3, engine::Color) {}
    static void DrawColor(engine::Color) {}
};

}  // namespace Tintwell
