#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Startup.h"

#include "engine/audio/Audio.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/Prefs.h"

#include <SDL.h>
#include <unistd.h>

namespace engine {

namespace {
volatile std::sig_atomic_t g_stopSignal = 0;
std::vector<std::thread> g_startupWork;
// A preferences store being opened while the platform opens.
std::future<std::unique_ptr<PrefsBackend>> g_pendingPrefs;
// An audio output being looked for while the first frame runs, and why none was found.
struct FoundAudio {
    std::unique_ptr<AudioBackend> device;
    std::string error;
};
std::future<FoundAudio> g_pendingAudio;
extern "C" void OnStopSignal(int sig) {
    g_stopSignal = sig;
}
}  // namespace

void RunStartupWork(void (*job)()) {
    g_startupWork.emplace_back(job);
}

void JoinStartupWork() {
    for (std::thread& t : g_startupWork) t.join();
    g_startupWork.clear();
    // A start that failed before it needed them: their results are dropped.
    if (g_pendingPrefs.valid()) g_pendingPrefs.get();
    if (g_pendingAudio.valid()) g_pendingAudio.get();
}

std::vector<std::string> PreferredLanguages() {
    std::vector<std::string> out;
    SDL_Locale* list = SDL_GetPreferredLocales();
    for (const SDL_Locale* l = list; l && l->language; ++l) {
        std::string tag = l->language;
        if (l->country) tag.append("-").append(l->country);
        out.push_back(std::move(tag));
    }
    SDL_free(list);
    return out;
}

void InstallStopSignals() {
    // Installed before SDL starts, which then leaves them in place.
    std::signal(SIGTERM, &OnStopSignal);
    std::signal(SIGINT, &OnStopSignal);
}

bool StopSignalled() {
    return g_stopSignal != 0;
}

double MillisecondsSinceProcessStart() {
    // Field 22 of /proc/self/stat is the start in clock ticks since boot; the name before it is
    // in parentheses and may hold spaces, so the fields are counted from its closing one.
    std::ifstream in("/proc/self/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    size_t at = close + 1;
    for (int field = 3; field < 22 && at != std::string::npos; ++field) at = stat.find(' ', at + 1);
    if (at == std::string::npos) return 0;
    const double ticks = std::strtod(stat.c_str() + at + 1, nullptr);
    const long perSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (perSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return 0;
    const double sinceBootMs =
        static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    return std::max(0.0, sinceBootMs - ticks * 1000.0 / static_cast<double>(perSecond));
}

PlatformKind DefaultPlatformKind() {
    return PlatformKind::Desktop;
}

std::string DefaultContentDir(const std::string& buildTreeContent) {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto installed = exe.parent_path().parent_path() / "share" / "tintwell" / "content";
        if (std::filesystem::exists(installed / "build.json", ec)) return installed.string();
    }
    return buildTreeContent;
}

namespace {

// The data dir a run keeps its preferences in; empty when they stay in memory.
std::string PreferencesDir(const std::string& dataDirOption, bool headless) {
    const char* env = std::getenv("TINTWELL_DATA_DIR");
    if (headless && dataDirOption.empty() && !(env && *env)) return {};
    return ResolveDataDir(dataDirOption);
}

}  // namespace

void BeginOpeningPreferences(const std::string& dataDirOption, bool headless) {
    if (g_pendingPrefs.valid()) return;
    std::string dir = PreferencesDir(dataDirOption, headless);
    if (dir.empty()) return;
    g_pendingPrefs = std::async(std::launch::async,
                                [dir = std::move(dir)] { return Prefs::OpenFileStore(dir); });
}

void OpenPreferences(const std::string& dataDirOption, bool headless) {
    if (g_pendingPrefs.valid()) {
        // On failure the worker has said why; the values then live in memory.
        Prefs::UseBackend(g_pendingPrefs.get());
        return;
    }
    const std::string dir = PreferencesDir(dataDirOption, headless);
    if (dir.empty()) {
        Prefs::UseMemory();
        return;
    }
    Prefs::OpenFile(dir);  // on failure it has said why and keeps values in memory
}

void BeginOpeningAudio() {
    if (g_pendingAudio.valid()) return;
    g_pendingAudio = std::async(std::launch::async, [] {
        FoundAudio found;
        found.device = Audio::OpenDevice(nullptr, found.error);
        return found;
    });
}

void OpenAudio() {
    if (!g_pendingAudio.valid()) {
        Audio::Open();  // on failure it says so once and plays silently
        return;
    }
    FoundAudio found = g_pendingAudio.get();
    Audio::UseDevice(std::move(found.device), found.error);
}

std::string ProgramCacheDir(const std::string& dataDirOption, bool headless) {
    if (PreferencesDir(dataDirOption, headless).empty()) return {};  // a run that keeps no files
    const std::string cache = ResolveCacheDir();
    return cache.empty() ? cache : cache + "/programs";
}

std::string PersistentDataDir(const std::string& dataDirOption) {
    return Prefs::IsPersistent() ? ResolveDataDir(dataDirOption) : std::string();
}

}  // namespace engine
