#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/platform/Startup.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/Prefs.h"

namespace engine {

namespace {
volatile std::sig_atomic_t g_stopSignal = 0;
std::vector<std::thread> g_startupWork;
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
}

void InstallStopSignals() {
    // Installed before SDL starts, which then leaves them in place.
    std::signal(SIGTERM, &OnStopSignal);
    std::signal(SIGINT, &OnStopSignal);
}

bool StopSignalled() {
    return g_stopSignal != 0;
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

void OpenPreferences(const std::string& dataDirOption, bool headless) {
    const char* env = std::getenv("TINTWELL_DATA_DIR");
    if (headless && dataDirOption.empty() && !(env && *env)) {
        Prefs::UseMemory();
        return;
    }
    const std::string dir = ResolveDataDir(dataDirOption);
    if (dir.empty()) {
        Prefs::UseMemory();
        return;
    }
    Prefs::OpenFile(dir);  // on failure it has said why and keeps values in memory
}

std::string PersistentDataDir(const std::string& dataDirOption) {
    return Prefs::IsPersistent() ? ResolveDataDir(dataDirOption) : std::string();
}

}  // namespace engine
