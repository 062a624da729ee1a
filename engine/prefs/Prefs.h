// The game's persistent preferences: progress, coins, prices and settings under string keys.
// Game code calls the typed getters and setters; the platform start-up picks the store once
// (OpenFile on desktop, a web-storage backend in the browser); tests use UseMemory or a temp dir.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/prefs/PrefsBackend.h"

namespace engine {

// Every setter writes through at once, in its own transaction, unless a batch is open (below);
// there is no flush. A key holds
// one kind of value (the kind of its last set): a getter of another kind returns its default
// rather than converting, so a string never silently reads as 0 coins. Before any store is
// chosen, and after Close, values live in memory. Main thread only.
class Prefs {
public:
    static constexpr const char* FileName = "prefs.sqlite3";  // the store's file in the data dir

    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    // A stored NaN or infinity (a hand-edited file, an old build's bug) is no setting anyone
    // chose: it reads as the default, so every reader of the key agrees on one number.
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);
    // Booleans are the integers 1 and 0; only a stored 1 reads true (a stored 2 reads false).
    static bool GetBool(std::string_view key, bool defaultValue = false);
    static void SetBool(std::string_view key, bool value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Changes that belong together (coins and the birds they paid for, a won level and the
    // advance past it) reach the store as one step: between BeginBatch and CommitBatch every
    // set and delete is held, getters already see it, and CommitBatch writes all of it at once,
    // so a kill or a crash at any moment leaves the store with none of it or all of it.
    // Batches nest; only the outermost CommitBatch writes. Prefer the Batch scope.
    static void BeginBatch();
    static void CommitBatch();
    static bool InBatch();
    class Batch {
    public:
        Batch() { BeginBatch(); }
        ~Batch() { CommitBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // Desktop and headless builds: uses `dataDir`/prefs.sqlite3 (see ResolveDataDir), creating
    // the directory if missing. A corrupt store is moved aside and a fresh one used; one that can
    // be read but not written is read into memory (IsPersistent is then false). Returns false
    // when no file could be used; the reason has been reported and values then live in
    // memory for this session. Not in the web build, which has no file store.
    static bool OpenFile(const std::string& dataDir);
    // OpenFile's work without installing the store: the store of `dataDir`, or nullptr when no
    // file could be used (the reason printed). It touches no state of this class, so start-up
    // runs it on a thread of its own while the window opens; UseBackend then installs it.
    static std::unique_ptr<PrefsBackend> OpenFileStore(const std::string& dataDir);
    // A fresh, empty in-memory store.
    static void UseMemory();
    // Any other store: the web build passes OpenWebStoragePrefs() (PrefsWebStorage.h); tests
    // pass a PrefsSqlite opened with their own options. nullptr means a fresh in-memory store.
    static void UseBackend(std::unique_ptr<PrefsBackend> backend);
    // Closes the current store; what follows lives in a fresh in-memory store.
    static void Close();

    // True when the values currently set will outlive the process.
    static bool IsPersistent();
    // True once per session, at the first call after a store that kept values on disk stopped
    // taking writes and the session moved to memory: the caller tells the player, once.
    static bool TakeSaveFailure();
};

}  // namespace engine
