// The storage interface behind engine::Prefs: one implementation per place values can live
// (SQLite file, browser local storage, process memory). Only Prefs and the platform start-up code
// that picks a store use it; game code goes through Prefs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// A stored value keeps the kind it was set with; the index order is the kind.
using PrefValue = std::variant<int, float, std::string>;

// Changes that reach the store together or not at all: first, when `removeAll` is set, every
// value goes; then each change in order, a value to set or nullopt to remove the key.
struct PrefsBatch {
    bool removeAll = false;
    std::vector<std::pair<std::string, std::optional<PrefValue>>> changes;

    bool Empty() const { return !removeAll && changes.empty(); }
};

class PrefsBackend {
public:
    virtual ~PrefsBackend() = default;

    // False when the key is absent or the store could not be read (a backend reports a read
    // failure itself, once).
    virtual bool Read(std::string_view key, PrefValue& out) = 0;
    virtual bool Contains(std::string_view key) = 0;

    // Each call is durable when it returns true. False means nothing was changed; LastError() then
    // says what went wrong and where, for Prefs to report.
    virtual bool Write(std::string_view key, const PrefValue& value) = 0;
    virtual bool Remove(std::string_view key) = 0;
    virtual bool RemoveAll() = 0;
    // All of `batch` as one durable step: after a crash or a kill at any moment the store holds
    // either none of it or all of it. False means nothing was changed (LastError() says why).
    virtual bool Commit(const PrefsBatch& batch) = 0;

    // Everything readable right now, so a failing store can hand its values to a memory store.
    virtual std::vector<std::pair<std::string, PrefValue>> Snapshot() = 0;

    // True when values outlive the process.
    virtual bool Persistent() const = 0;
    // Where the values live ("memory", a file path, "local storage"), for messages.
    virtual std::string Location() const = 0;
    virtual std::string LastError() const = 0;
};

}  // namespace engine
