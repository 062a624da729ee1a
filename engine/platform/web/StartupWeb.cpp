// Start-up of the web build: the canvas is the only platform, the content tree is the packed
// /content of tintwell.data, and preferences live in the browser's local storage.
#include <emscripten.h>

#include "engine/audio/Audio.h"
#include "engine/platform/Startup.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsWebStorage.h"

namespace engine {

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
    Audio::Open();  // on failure it says so once and plays silently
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
