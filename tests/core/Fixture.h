// Fixture for tests that need a fresh engine: statics reset, a temp content folder to write
// scene files into, and the test component types registered.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestComponents.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Statics.h"

namespace coretest {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Statics::ResetAll();
        RegisterTestTypes();
        root = std::filesystem::temp_directory_path() /
               ("tw_core_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        engine::AssetDatabase::SetRoot(root.string());
        Log().clear();
        Recorder::logUpdates = false;
    }
    void TearDown() override {
        engine::Statics::ResetAll();
        std::filesystem::remove_all(root);
    }
    void Write(const std::string& rel, const std::string& text) {
        const auto p = root / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    // Writes the scenes and a build list naming them in order.
    void Build(const std::vector<std::pair<std::string, std::string>>& scenes) {
        std::vector<std::string> paths;
        for (const auto& [path, text] : scenes) {
            Write(path, text);
            paths.push_back(path);
        }
        engine::SceneManager::SetBuildList(paths);
    }
    void Frame(float dt = 0.1f) { engine::Engine::RunFrame(dt); }

    std::filesystem::path root;
};

}  // namespace coretest
