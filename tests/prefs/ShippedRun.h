// A new run of the game in this process, as a fresh process would start: statics reset, every
// content type registered, the shipped content, a phone-sized screen, silent audio and the store
// the test gives. Loading build index 0 then boots it like the executable.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackendNull.h"
#include "engine/prefs/Prefs.h"
#include "tests/support/ShippedGame.h"

namespace prefs_test {

inline void NewShippedRun(std::unique_ptr<engine::PrefsBackend> store) {
    testsupport::OpenShippedGame();
    engine::Audio::SetBackend(std::make_unique<engine::AudioBackendNull>(false));
    engine::Prefs::UseBackend(std::move(store));
}

}  // namespace prefs_test
