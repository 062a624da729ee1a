// A new run of the game in this process, as a fresh process would start: statics reset, every
// content type registered, the shipped content, a phone-sized screen, silent audio and the store
// the test gives. Loading build index 0 then boots it like the executable.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackendNull.h"
#include "engine/core/Statics.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Screen.h"
#include "game/GameTypes.h"
#include "tests/support/ContentRoot.h"

namespace prefs_test {

inline void NewShippedRun(std::unique_ptr<engine::PrefsBackend> store) {
    engine::Statics::ResetAll();
    Tintwell::RegisterContentTypes();
    std::string error;
    EXPECT_TRUE(testsupport::OpenContent(testsupport::ShippedContent().string(), &error)) << error;
    engine::Screen::SetSize(540, 960);
    engine::Audio::SetBackend(std::make_unique<engine::AudioBackendNull>(false));
    engine::Prefs::UseBackend(std::move(store));
}

}  // namespace prefs_test
