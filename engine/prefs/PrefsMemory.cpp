/*
 * Keeps preferences in one ordered map that each operation changes or searches directly, so none
 * of them reports a storage failure.
 */
#include "engine/prefs/PrefsMemory.h"

namespace engine {

bool PrefsMemory::Read(std::string_view key, PrefValue& out) {
    const auto it = _values.find(key);
    if (it == _values.end()) return false;
    out = it->second;
    return true;
}

bool PrefsMemory::Contains(std::string_view key) {
    return _values.find(key) != _values.end();
}

bool PrefsMemory::Write(std::string_view key, const PrefValue& value) {
    const auto it = _values.find(key);
    if (it != _values.end()) {
        it->second = value;
    } else {
        // Only a new key is copied into an owned string; overwriting keeps the stored one.
        _values.emplace(std::string(key), value);
    }
    return true;
}

bool PrefsMemory::Remove(std::string_view key) {
    const auto it = _values.find(key);
    if (it != _values.end()) _values.erase(it);
    return true;
}

bool PrefsMemory::RemoveAll() {
    _values.clear();
    return true;
}

bool PrefsMemory::Commit(const PrefsBatch& batch) {
    if (batch.removeAll) _values.clear();
    // Later changes win: coins=5 followed by coins=nullopt leaves coins absent.
    for (const auto& [key, value] : batch.changes) {
        if (value)
            Write(key, *value);
        else
            Remove(key);
    }
    return true;
}

std::vector<std::pair<std::string, PrefValue>> PrefsMemory::Snapshot() {
    // Copies the pairs in key order, so later writes don't affect the result.
    return {_values.begin(), _values.end()};
}

}  // namespace engine
