#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsSqlite.h"

// Opening the file store is its own translation unit: the web build has no file store and does
// not compile this, so a call to OpenFile there fails to link instead of quietly doing nothing.

namespace engine {

bool Prefs::OpenFile(const std::string& dataDir) {
    // Close the old store first: reopening the same file must not find our own connection.
    UseMemory();
    auto store = OpenFileStore(dataDir);
    if (store == nullptr) return false;
    UseBackend(std::move(store));
    return true;
}

std::unique_ptr<PrefsBackend> Prefs::OpenFileStore(const std::string& dataDir) {
    if (dataDir.empty()) {
        Log::Warning(
            "prefs: no data directory; preferences will not be saved this "
            "session");
        return nullptr;
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    std::error_code statError;
    if (!ec && !std::filesystem::is_directory(dataDir, statError)) {
        ec = std::make_error_code(std::errc::not_a_directory);
    }
    if (ec) {
        Log::Warning(
            "prefs: cannot create data directory %s (%s); preferences will not "
            "be saved this session",
            dataDir.c_str(), ec.message().c_str());
        return nullptr;
    }
    // A read-only store comes back as its values in memory: the file is used, changes are not.
    return PrefsSqlite::Open((std::filesystem::path(dataDir) / FileName).string());
}

}  // namespace engine
