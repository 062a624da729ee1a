/*
 * Records game events in two places: a list in memory and one JSON line each, written to an open
 * file or else to standard output. The public event calls all funnel into Send, which shares one
 * state, the file handle and the list, with Open, Close and Reset. Events sent before Open or
 * after Close still count but go to standard output. The tracking switch is separate and lives in
 * the preferences.
 */
#include "engine/services/Analytics.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/core/FileText.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/prefs/Prefs.h"

namespace engine {

namespace {

struct State {
    std::FILE* file = nullptr;
    std::vector<Analytics::Event> sent;
};
State& S() {
    return Statics::StateOf<State>(&Analytics::Reset);
}

std::string UtcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    // Formatted by hand: strftime brings the whole time-formatting runtime into the web program.
    char text[80];
    // The tm fields count years from 1900 and months from 0, so tm_year 125 with tm_mon 0 prints
    // as 2025-01.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

void Send(const char* kind, std::string_view name, int level) {
    auto& s = S();
    s.sent.push_back({kind, std::string(name), level});
    nlohmann::json line = {{"event", kind}, {"level", level}, {"time", UtcNow()}};
    // Level events carry no "name" key at all, rather than an empty one.
    if (!name.empty()) line["name"] = std::string(name);
    // dump() escapes whatever a custom event name holds, so one event is always one line.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (s.file) {
        std::fprintf(s.file, "%s\n", text.c_str());
        std::fflush(s.file);  // an event sent is on disk even if the process dies next
    } else {
        std::printf("analytics: %s\n", text.c_str());
    }
}

}  // namespace

void Analytics::Open(const std::string& dataDir) {
    Close();
    if (dataDir.empty()) return;
    FileText::MakeDirectories(dataDir);
    const std::string path = dataDir + "/" + FileName;
    // Append mode keeps the lines of earlier runs.
    S().file = std::fopen(path.c_str(), "a");
    if (!S().file)
        Log::Warning(
            "tintwell: analytics: cannot append to %s (%s); events go to the "
            "standard output",
            path.c_str(), std::strerror(errno));
}

void Analytics::Close() {
    if (S().file) std::fclose(S().file);
    // A null handle sends later events to standard output and makes a second Close harmless.
    S().file = nullptr;
}

void Analytics::LevelStarted(int level) {
    Send("level_started", {}, level);
}
void Analytics::LevelCompleted(int level) {
    Send("level_completed", {}, level);
}
void Analytics::LevelFailed(int level) {
    Send("level_failed", {}, level);
}
void Analytics::CustomEvent(std::string_view name, int level) {
    Send("custom", name, level);
}

const std::vector<Analytics::Event>& Analytics::Sent() {
    return S().sent;
}

void Analytics::Reset() {
    Close();
    S().sent.clear();
}

void AdvertiserTracking::SetEnabled(bool enabled) {
    Prefs::SetInt(PrefsKey, enabled ? 1 : 0);
}

bool AdvertiserTracking::IsEnabled() {
    // Off until set: a missing preference reads as 0, and a stored value other than 1 also counts
    // as off.
    return Prefs::GetInt(PrefsKey, 0) == 1;
}

}  // namespace engine
