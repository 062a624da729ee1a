// Preferences in the browser's local storage: the web build's store, under keys prefixed
// "tintwell.". The web platform start-up passes OpenWebStoragePrefs() to Prefs::UseBackend.
// Built only by the web build (PrefsWebStorage.cpp is left out of native builds).
#pragma once

#include <memory>

#include "engine/prefs/PrefsBackend.h"

namespace engine {

// nullptr when the page may not use local storage (disabled, or a sandboxed frame); the reason
// has been printed on the console and Prefs::UseBackend(nullptr) then keeps values in memory.
std::unique_ptr<PrefsBackend> OpenWebStoragePrefs();

}  // namespace engine
