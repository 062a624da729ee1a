#include "engine/prefs/Prefs.h"

#include <cmath>
#include <map>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/prefs/PrefsMemory.h"

namespace engine {

namespace {

struct PrefsState {
    std::unique_ptr<PrefsBackend> backend = std::make_unique<PrefsMemory>();
    // The open batch: its depth, whether it began by emptying the store, and the last change of
    // each key it touched (nullopt: removed). Read before the backend while the batch is open.
    int batchDepth = 0;
    bool batchRemoveAll = false;
    std::map<std::string, std::optional<PrefValue>, std::less<>> batch;
    bool saveFailed = false;  // a persistent store gave up this session
    bool saveFailureTaken = false;
};

void ResetPrefs();

PrefsState& State() {
    return Statics::StateOf<PrefsState>(&ResetPrefs);
}

// A fresh process has an empty in-memory store and no file open.
void ResetPrefs() {
    State() = PrefsState{};
}

// A store that stopped taking writes (disk full, lock held by another process past the timeout,
// damage found mid-session) must not make the game see a set value vanish: its readable values
// move into memory and the session carries on there. Reported once, when it happens.
void FallBackToMemory(const std::string& what) {
    PrefsState& state = State();
    Log::Warning(
        "prefs: cannot %s in %s (%s); keeping preferences in memory for the rest of this "
        "session",
        what.c_str(), state.backend->Location().c_str(), state.backend->LastError().c_str());
    if (state.backend->Persistent()) state.saveFailed = true;
    auto memory = std::make_unique<PrefsMemory>();
    for (const auto& [k, v] : state.backend->Snapshot()) memory->Write(k, v);
    state.backend = std::move(memory);
}

// Changes held for one store must not land in another: switching stores while a batch is open
// drops the batch unwritten.
void DropBatch(PrefsState& state) {
    state.batchDepth = 0;
    state.batchRemoveAll = false;
    state.batch.clear();
}

// A change: held while a batch is open, otherwise written at once.
void Change(std::string_view key, std::optional<PrefValue> value) {
    PrefsState& state = State();
    if (state.batchDepth > 0) {
        if (auto it = state.batch.find(key); it != state.batch.end())
            it->second = std::move(value);
        else
            state.batch.emplace(std::string(key), std::move(value));
        return;
    }
    const auto apply = [&] {
        return value ? state.backend->Write(key, *value) : state.backend->Remove(key);
    };
    if (apply()) return;
    FallBackToMemory((value ? "save '" : "delete '") + std::string(key) + "'");
    apply();
}

void Store(std::string_view key, const PrefValue& value) {
    Change(key, value);
}

// The value a getter sees: the open batch's change of the key, else the store's.
bool Lookup(std::string_view key, PrefValue& out) {
    PrefsState& state = State();
    if (state.batchDepth > 0) {
        if (const auto it = state.batch.find(key); it != state.batch.end()) {
            if (!it->second) return false;
            out = *it->second;
            return true;
        }
        if (state.batchRemoveAll) return false;
    }
    return state.backend->Read(key, out);
}

template <class T>
T ReadAs(std::string_view key, T defaultValue) {
    PrefValue value;
    if (!Lookup(key, value)) return defaultValue;
    const T* typed = std::get_if<T>(&value);
    return typed != nullptr ? *typed : defaultValue;
}

}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) {
    return ReadAs(key, defaultValue);
}

void Prefs::SetInt(std::string_view key, int value) {
    Store(key, value);
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    const float value = ReadAs(key, defaultValue);
    return std::isfinite(value) ? value : defaultValue;
}

void Prefs::SetFloat(std::string_view key, float value) {
    Store(key, value);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    PrefValue value;
    if (Lookup(key, value)) {
        if (std::string* s = std::get_if<std::string>(&value)) return std::move(*s);
    }
    return std::string(defaultValue);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    // PrefValue holds an owning string, so the view's characters are copied before they are
    // stored.
    Store(key, std::string(value));
}

bool Prefs::GetBool(std::string_view key, bool defaultValue) {
    PrefValue value;
    if (!Lookup(key, value)) return defaultValue;
    const int* i = std::get_if<int>(&value);
    if (i == nullptr) return defaultValue;
    return *i == 1;
}

void Prefs::SetBool(std::string_view key, bool value) {
    Store(key, value ? 1 : 0);
}

bool Prefs::HasKey(std::string_view key) {
    PrefsState& state = State();
    if (state.batchDepth > 0) {
        if (const auto it = state.batch.find(key); it != state.batch.end())
            return it->second.has_value();
        if (state.batchRemoveAll) return false;
    }
    return state.backend->Contains(key);
}

void Prefs::DeleteKey(std::string_view key) {
    Change(key, std::nullopt);
}

void Prefs::DeleteAll() {
    PrefsState& state = State();
    if (state.batchDepth > 0) {
        state.batch.clear();
        state.batchRemoveAll = true;
        return;
    }
    if (state.backend->RemoveAll()) return;
    FallBackToMemory("delete all preferences");
    state.backend->RemoveAll();
}

void Prefs::BeginBatch() {
    ++State().batchDepth;
}

void Prefs::CommitBatch() {
    PrefsState& state = State();
    if (state.batchDepth == 0) return;
    if (--state.batchDepth > 0) return;
    PrefsBatch batch;
    batch.removeAll = state.batchRemoveAll;
    batch.changes.reserve(state.batch.size());
    for (auto& [key, value] : state.batch) batch.changes.emplace_back(key, std::move(value));
    state.batch.clear();
    state.batchRemoveAll = false;
    if (state.backend->Commit(batch)) return;
    FallBackToMemory("save " + std::to_string(batch.changes.size()) + " changes together");
    state.backend->Commit(batch);
}

bool Prefs::InBatch() {
    return State().batchDepth > 0;
}

void Prefs::UseMemory() {
    DropBatch(State());
    State().backend = std::make_unique<PrefsMemory>();
}

void Prefs::UseBackend(std::unique_ptr<PrefsBackend> backend) {
    DropBatch(State());
    State().backend = backend != nullptr ? std::move(backend) : std::make_unique<PrefsMemory>();
}

void Prefs::Close() {
    UseMemory();
}

bool Prefs::IsPersistent() {
    return State().backend->Persistent();
}

bool Prefs::TakeSaveFailure() {
    PrefsState& state = State();
    if (!state.saveFailed || state.saveFailureTaken) return false;
    state.saveFailureTaken = true;
    return true;
}

}  // namespace engine
