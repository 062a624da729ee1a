// Fixture for tests that need a fresh engine: statics reset, a temp content folder to write
// scene files into, and the test component types registered.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestComponents.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Statics.h"
#include "tests/support/ContentRoot.h"

namespace coretest {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Statics::ResetAll();
        RegisterTestTypes();
        root = content.Create("tw_core");
        Log().clear();
        Recorder::logUpdates = false;
    }
    void TearDown() override { engine::Statics::ResetAll(); }
    void Write(const std::string& rel, const std::string& text) { content.Write(rel, text); }
    // Writes the scenes and a build list naming them in order.
    void Build(const std::vector<std::pair<std::string, std::string>>& scenes) {
        content.Build(scenes);
    }
    void Frame(float dt = 0.1f) { engine::Engine::RunFrame(dt); }

    testsupport::ContentRoot content;
    std::filesystem::path root;
};

}  // namespace coretest
