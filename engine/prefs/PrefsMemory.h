// Preferences held in process memory only: the store before any file is opened, the store tests
// use, and the fallback when a persistent store cannot be opened or written.
#pragma once

#include <functional>
#include <map>

#include "engine/prefs/PrefsBackend.h"

namespace engine {

class PrefsMemory final : public PrefsBackend {
public:
    bool Read(std::string_view key, PrefValue& out) override;
    bool Contains(std::string_view key) override;
    bool Write(std::string_view key, const PrefValue& value) override;
    bool Remove(std::string_view key) override;
    bool RemoveAll() override;
    bool Commit(const PrefsBatch& batch) override;
    std::vector<std::pair<std::string, PrefValue>> Snapshot() override;
    bool Persistent() const override { return false; }
    std::string Location() const override { return "memory"; }
    std::string LastError() const override { return {}; }

private:
    // std::less<> lets lookups take a string_view without building a std::string.
    std::map<std::string, PrefValue, std::less<>> _values;
};

}  // namespace engine
