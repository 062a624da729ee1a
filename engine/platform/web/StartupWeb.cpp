// Start-up of the web build: the canvas is the only platform, the content tree is the packed
// /content of tintwell.data, and preferences live in the browser's local storage.
#include <emscripten.h>

#include <cstdlib>

#include "engine/audio/Audio.h"
#include "engine/platform/Startup.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsWebStorage.h"

namespace engine {

namespace {
// clang-format off
EM_JS(char*, tw_navigator_languages, (), {
    var n = typeof navigator !== 'undefined' ? navigator : {};
    var list = n.languages && n.languages.length ? n.languages : (n.language ? [n.language] : []);
    return stringToNewUTF8(Array.prototype.join.call(list, ","));
});
// clang-format on
}  // namespace

std::vector<std::string> PreferredLanguages() {
    char* raw = tw_navigator_languages();
    const std::string joined = raw ? raw : "";
    std::free(raw);
    std::vector<std::string> out;
    for (size_t at = 0; at < joined.size();) {
        size_t end = joined.find(',', at);
        if (end == std::string::npos) end = joined.size();
        if (end > at) out.push_back(joined.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

double MillisecondsSinceProcessStart() {
    return emscripten_get_now();  // since the page's navigation began
}

PlatformKind DefaultPlatformKind() {
    return PlatformKind::Web;
}

std::string DefaultContentDir(const std::string&) {
    return "/content";
}

void BeginOpeningAudio() {}  // no threads here: OpenAudio opens it

void OpenAudio() {
    // The browser's first audio output costs tens of milliseconds to make, and a phone plays
    // nothing before the first touch anyway: it is made in a task of its own once this animation
    // frame has returned, so the frame before it reaches the screen without waiting, and before
    // the next frame runs, so the game handles no touch without it. What the game starts to play
    // meanwhile keeps time on the silent stand-in and goes on on the output (Audio::UseDevice).
    emscripten_async_call([](void*) { Audio::Open(); }, nullptr, 0);  // on failure says so once
}

void BeginOpeningPreferences(const std::string&, bool) {}  // the browser's storage opens at once

void OpenPreferences(const std::string&, bool) {
    // No data dir in a browser; on refusal (storage disabled) values stay in memory.
    Prefs::UseBackend(OpenWebStoragePrefs());
}

std::string ProgramCacheDir(const std::string&, bool) {
    return {};
}

std::string PersistentDataDir(const std::string&) {
    return {};  // analytics go to the console, remote settings come from the packed content
}

void RunStartupWork(void (*job)()) {
    job();  // no threads in this build
}
void JoinStartupWork() {}

void InstallStopSignals() {}
bool StopSignalled() {
    return false;
}

}  // namespace engine
