// Preferences in an SQLite file in WAL mode: the desktop store. Prefs::OpenFile opens one in the
// data dir; tests and benchmarks open one directly to choose the options. Every write, and every
// batch of writes, is its own transaction, so what returned survives the process being killed.
#pragma once

#include <memory>
#include <string>

#include "engine/prefs/PrefsBackend.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

struct PrefsSqliteOptions {
    bool fullSync = false;     // also fsync the log on every write (power-loss safe)
    int busyTimeoutMs = 2000;  // how long a call waits for another process's lock
};

class PrefsSqlite final : public PrefsBackend {
public:
    // Opens `path`, creating it if missing. An existing file that is not a readable store of ours
    // (not a database, damaged, foreign schema) is renamed to "<path>.corrupt-<YYYYmmdd-HHMMSS>"
    // together with its -wal/-shm files and a fresh store takes its place; a store of ours that
    // only lacks its table gets the table back. A store that can be read but not written (a
    // read-only file or folder, a log path taken by a directory) is not moved: its values are
    // returned in a memory store, so progress is played but changes are not kept. Returns
    // nullptr when no store could be used. Each problem is reported in one line (engine::Log).
    static std::unique_ptr<PrefsBackend> Open(const std::string& path,
                                              const PrefsSqliteOptions& options = {});
    ~PrefsSqlite() override;
    PrefsSqlite(const PrefsSqlite&) = delete;
    PrefsSqlite& operator=(const PrefsSqlite&) = delete;

    bool Read(std::string_view key, PrefValue& out) override;
    bool Contains(std::string_view key) override;
    bool Write(std::string_view key, const PrefValue& value) override;
    bool Remove(std::string_view key) override;
    bool RemoveAll() override;
    // One transaction: SQLite's log makes a commit whole or absent after a kill at any moment.
    bool Commit(const PrefsBatch& batch) override;
    std::vector<std::pair<std::string, PrefValue>> Snapshot() override;
    bool Persistent() const override { return true; }
    std::string Location() const override { return _path; }
    std::string LastError() const override { return _lastError; }

private:
    struct Statements;
    // The statements of a store, or null (with the reason) when its table is not the one we
    // write: another program changed it, which is damage like any other.
    static std::unique_ptr<Statements> Prepare(sqlite3* db, std::string& error);
    PrefsSqlite(std::string path, sqlite3* db, std::unique_ptr<Statements> statements);
    // Runs a statement that returns no rows; records the error for LastError() on failure.
    bool Execute(sqlite3_stmt* statement);
    void ReportReadError();

    std::string _path;
    sqlite3* _db;
    std::unique_ptr<Statements> _statements;
    std::string _lastError;
    bool _readErrorReported = false;
};

}  // namespace engine
