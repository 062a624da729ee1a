// Fixtures of the game tests: a fresh engine (statics reset) with the engine's and the game's
// types registered, and either a temp content folder to write files into (ContentTest) or the
// real content tree.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Statics.h"
#include "game/GameTypes.h"

namespace gametest {

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Statics::ResetAll();
        engine::RegisterCoreTypes();
        RegisterGameTypes();
        root = std::filesystem::temp_directory_path() /
               ("tw_game_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        engine::AssetDatabase::SetRoot(root.string());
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

    std::filesystem::path root;
};

}  // namespace gametest
