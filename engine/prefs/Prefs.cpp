#include "engine/prefs/Prefs.h"

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/prefs/PrefsMemory.h"

namespace engine {

namespace {

struct PrefsState {
    std::unique_ptr<PrefsBackend> backend = std::make_unique<PrefsMemory>();
};

void ResetPrefs();

PrefsState& State() {
    return Statics::StateOf<PrefsState>(&ResetPrefs);
}

// A fresh process has an empty in-memory store and no file open.
void ResetPrefs() {
    State().backend = std::make_unique<PrefsMemory>();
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
    auto memory = std::make_unique<PrefsMemory>();
    for (const auto& [k, v] : state.backend->Snapshot()) memory->Write(k, v);
    state.backend = std::move(memory);
}

void Store(std::string_view key, const PrefValue& value) {
    PrefsState& state = State();
    if (state.backend->Write(key, value)) return;
    FallBackToMemory("save '" + std::string(key) + "'");
    state.backend->Write(key, value);
}

template <class T>
T ReadAs(std::string_view key, T defaultValue) {
    PrefValue value;
    if (!State().backend->Read(key, value)) return defaultValue;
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
    return ReadAs(key, defaultValue);
}

void Prefs::SetFloat(std::string_view key, float value) {
    Store(key, value);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    PrefValue value;
    if (State().backend->Read(key, value)) {
        if (std::string* s = std::get_if<std::string>(&value)) return std::move(*s);
    }
    return std::string(defaultValue);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    Store(key, std::string(value));
}

bool Prefs::GetBool(std::string_view key, bool defaultValue) {
    PrefValue value;
    if (!State().backend->Read(key, value)) return defaultValue;
    const int* i = std::get_if<int>(&value);
    if (i == nullptr) return defaultValue;
    return *i == 1;
}

void Prefs::SetBool(std::string_view key, bool value) {
    Store(key, value ? 1 : 0);
}

bool Prefs::HasKey(std::string_view key) {
    return State().backend->Contains(key);
}

void Prefs::DeleteKey(std::string_view key) {
    PrefsState& state = State();
    if (state.backend->Remove(key)) return;
    FallBackToMemory("delete '" + std::string(key) + "'");
    state.backend->Remove(key);
}

void Prefs::DeleteAll() {
    PrefsState& state = State();
    if (state.backend->RemoveAll()) return;
    FallBackToMemory("delete all preferences");
    state.backend->RemoveAll();
}

void Prefs::UseMemory() {
    State().backend = std::make_unique<PrefsMemory>();
}

void Prefs::UseBackend(std::unique_ptr<PrefsBackend> backend) {
    State().backend = backend != nullptr ? std::move(backend) : std::make_unique<PrefsMemory>();
}

void Prefs::Close() {
    UseMemory();
}

bool Prefs::IsPersistent() {
    return State().backend->Persistent();
}

}  // namespace engine
