// A store for tests of what outlives a stop: it stands for the store of a process killed at its
// `killAt`th change (counting from 1; 0 never). The changes before it reach `disk`, that one and
// all later ones do not; the process goes on reading its own writes, as a real one would from
// memory. With `refuse` the death is a disk that fills up instead: from that change on every
// change is refused, as a full disk refuses it, and nothing more reaches `disk`.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/prefs/PrefsBackend.h"
#include "engine/prefs/PrefsMemory.h"

namespace prefs_test {

class DyingStore final : public engine::PrefsBackend {
public:
    DyingStore(engine::PrefsMemory& disk, int killAt, bool refuse = false)
        : _disk(disk), _killAt(killAt), _refuse(refuse) {
        for (const auto& [key, value] : disk.Snapshot()) _live.Write(key, value);
    }
    int Changes() const { return _changes; }

    bool Read(std::string_view key, engine::PrefValue& out) override {
        return _live.Read(key, out);
    }
    bool Contains(std::string_view key) override { return _live.Contains(key); }
    bool Write(std::string_view key, const engine::PrefValue& value) override {
        return Change([&](engine::PrefsBackend& s) { return s.Write(key, value); });
    }
    bool Remove(std::string_view key) override {
        return Change([&](engine::PrefsBackend& s) { return s.Remove(key); });
    }
    bool RemoveAll() override {
        return Change([](engine::PrefsBackend& s) { return s.RemoveAll(); });
    }
    bool Commit(const engine::PrefsBatch& batch) override {
        return Change([&](engine::PrefsBackend& s) { return s.Commit(batch); });
    }
    std::vector<std::pair<std::string, engine::PrefValue>> Snapshot() override {
        return _live.Snapshot();
    }
    bool Persistent() const override { return true; }
    std::string Location() const override { return "a dying store"; }
    std::string LastError() const override { return _refuse ? "database or disk is full" : ""; }

private:
    template <class Apply>
    bool Change(Apply apply) {
        const bool reaches = ++_changes < _killAt || _killAt == 0;
        if (!reaches && _refuse) return false;
        if (reaches) apply(_disk);
        return apply(_live);
    }

    engine::PrefsMemory& _disk;
    engine::PrefsMemory _live;
    int _killAt;
    bool _refuse;
    int _changes = 0;
};

}  // namespace prefs_test
