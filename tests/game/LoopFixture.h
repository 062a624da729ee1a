// Fixture of the puzzle-loop tests: a fresh engine (statics reset) with the engine's and the
// game's types registered, a real SQLite preferences store in a temp data dir (Restart() closes
// and reopens it, as a new process would), a recording null audio backend and an empty scene.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Registry.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackendNull.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiTypes.h"
#include "game/GameTypes.h"
#include "tests/support/ContentRoot.h"

namespace looptest {

class LoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Statics::ResetAll();
        engine::RegisterCoreTypes();
        engine::RegisterAudioTypes();
        engine::RegisterUiTypes();
        Tintwell::RegisterGameTypes();
        root = content.Create("tw_loop");
        std::filesystem::create_directories(root / "data");
        ASSERT_TRUE(engine::Prefs::OpenFile(DataDir()));
        auto recorder = std::make_unique<engine::AudioBackendNull>(true);
        audio = recorder.get();
        engine::Audio::SetBackend(std::move(recorder));
        engine::Runtime::AddScene(std::make_unique<engine::Scene>("scenes/Test.json"));
    }
    void TearDown() override {
        engine::Prefs::Close();
        engine::Statics::ResetAll();
    }

    std::string DataDir() const { return (root / "data").string(); }
    // What a new process sees: the store reopened from its file.
    void Restart() {
        engine::Prefs::Close();
        ASSERT_TRUE(engine::Prefs::OpenFile(DataDir()));
    }
    void Write(const std::string& rel, const std::string& text) { content.Write(rel, text); }
    void Frame(float dt = 0.1f) { engine::Engine::RunFrame(dt); }
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }

    testsupport::ContentRoot content;
    std::filesystem::path root;
    engine::AudioBackendNull* audio = nullptr;
};

}  // namespace looptest
