#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/Haptics.h"
#include "game/flow/HapticManager.h"
#include "game/flow/SceneController.h"
#include "tests/support/ContentRoot.h"

using namespace engine;
using Tintwell::Managers::HapticManager;
using Tintwell::Managers::SceneController;

namespace {

class Host : public Component {};

class SceneControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Statics::ResetAll();
        root = content.Create("tw_flow");
        std::filesystem::create_directories(root / "data");
        ASSERT_TRUE(Prefs::OpenFile((root / "data").string()));
    }
    void TearDown() override {
        Prefs::Close();
        Statics::ResetAll();
    }
    // A build of a boot scene and `levels` level scenes, each scene file holding one object
    // named after its path.
    void MakeBuild(int levels) {
        std::vector<std::string> paths = {"scenes/Boot.json"};
        for (int i = 1; i <= levels; ++i)
            paths.push_back("scenes/Level" + std::to_string(i) + ".json");
        std::vector<std::pair<std::string, std::string>> scenes;
        for (const auto& p : paths)
            scenes.emplace_back(p, R"({"objects": [{"id": 1, "name": ")" + p + R"("}]})");
        content.Build(scenes);
        ASSERT_TRUE(SceneManager::LoadScene(0));
        host = GameObject::Create("host")->AddComponent<Host>();
    }
    // Runs a routine on the boot host to its end (the load completes in the next frame).
    void Run(Routine r) {
        host->StartRoutine(std::move(r));
        for (int i = 0; i < 3; ++i) Engine::RunFrame(0.016f);
    }
    std::string LoadedScene() const { return SceneManager::GetActiveScene()->path(); }

    testsupport::ContentRoot content;
    std::filesystem::path root;
    Host* host = nullptr;
};

}  // namespace

TEST_F(SceneControllerTest, PlayableScenesArePathsContainingLevelOrLevelLowercase) {
    SceneManager::SetBuildList(
        {"Boot", "Scenes/Level1", "Scenes/Tutorial", "Scenes/level2", "Scenes/LEVEL3"});
    SceneController::InitiateThisClass();
    EXPECT_EQ(SceneController::playableSceneIndexes, (std::vector<int>{1, 3}));
}

TEST_F(SceneControllerTest, FirstLaunchPlaysTheFirstLevelAsNumberOne) {
    MakeBuild(8);
    SceneController::InitiateThisClass();
    EXPECT_EQ(SceneController::currentLevelIndex, 0);
    EXPECT_EQ(SceneController::UILevelIndex(), 1);
    Run(SceneController::CurrentLevel());
    EXPECT_EQ(LoadedScene(), "scenes/Level1.json");
    EXPECT_FALSE(Prefs::HasKey("levelKey"));  // loading the current level stores nothing
}

TEST_F(SceneControllerTest, NextLevelAdvancesStoresBeforeLoadingAndWrapsToTheLoopPosition) {
    struct Case {
        int levels, storedPosition, storedNumber, position, number;
    };
    const Case cases[] = {
        {20, 0, 1, 1, 2},      // plain advance
        {20, 18, 19, 19, 20},  // to the last
        {20, 19, 21, 6, 22},   // after the last: back to the seventh
        {8, 7, 8, 6, 9},       // a short list still loops to the seventh
        {4, 3, 4, 0, 5},  // fewer than seven levels: the loop position does not exist, start over
        {6, 5, 6, 0,
         7},  // six levels (seven scenes with the boot scene): position 6 is past the end
        {7, 6, 7, 6, 8},  // seven: the loop position is the last level itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.levels << " levels from position " << c.storedPosition);
        TearDown();
        SetUp();
        MakeBuild(c.levels);
        Prefs::SetInt("levelKey", c.storedPosition);
        Prefs::SetInt("fakeLevelKey", c.storedNumber);
        SceneController::InitiateThisClass();
        host->StartRoutine(SceneController::NextLevel());
        // Stored at once, before the load has begun.
        EXPECT_EQ(Prefs::GetInt("levelKey"), c.position);
        EXPECT_EQ(Prefs::GetInt("fakeLevelKey"), c.number);
        EXPECT_EQ(LoadedScene(), "scenes/Boot.json");
        for (int i = 0; i < 3; ++i) Engine::RunFrame(0.016f);
        EXPECT_EQ(LoadedScene(), "scenes/Level" + std::to_string(c.position + 1) + ".json");
        EXPECT_EQ(SceneController::UILevelIndex(), c.number);
    }
}

TEST_F(SceneControllerTest,
       AStoredPositionOutsideTheListContinuesAtTheLoopPositionKeepingTheNumber) {
    struct Case {
        int levels, stored, expected;
    };
    // Just past the end (the position equal to the count) is as far out as any other.
    for (const Case& c : {Case{8, 40, 6}, Case{3, 40, 0}, Case{8, 8, 6}, Case{8, -1, 6}}) {
        SCOPED_TRACE(testing::Message() << c.levels << " levels, stored " << c.stored);
        const int expected = c.expected;
        TearDown();
        SetUp();
        MakeBuild(c.levels);
        Prefs::SetInt("levelKey", c.stored);
        Prefs::SetInt("fakeLevelKey", 57);
        engine::LogCapture capture;
        SceneController::InitiateThisClass();
        const std::string err = capture.Text();
        EXPECT_NE(err.find("stored level position " + std::to_string(c.stored)), std::string::npos)
            << err;
        EXPECT_EQ(SceneController::currentLevelIndex, expected);
        EXPECT_EQ(SceneController::UILevelIndex(), 57);
        Run(SceneController::CurrentLevel());
        EXPECT_EQ(LoadedScene(), "scenes/Level" + std::to_string(expected + 1) + ".json");
    }
}

TEST(HapticManagerTest, TapsWhenOnAndNotWhenSwitchedOff) {
    Statics::ResetAll();
    HapticManager::Vibrate();  // on by default, before any setting ran
    EXPECT_EQ(Haptics::RequestCount(HapticType::LightImpact), 1);
    HapticManager::ToggleHaptic(false);
    for (int i = 0; i < 3; ++i) HapticManager::Vibrate();
    EXPECT_EQ(Haptics::RequestCount(), 1);
    HapticManager::ToggleHaptic(true);
    for (int i = 0; i < 3; ++i) HapticManager::Vibrate();
    EXPECT_EQ(Haptics::RequestCount(), 4);
    Statics::ResetAll();
}

// Plain public fields are written without any call the class could see, so their reset must be
// known before the first write: a fresh process writing a field and resetting gets the default.
TEST(StaticResetTest, PublicFieldsWrittenBeforeAnyCallAreStillReset) {
    HapticManager::HapticsEnabled = false;
    SceneController::currentLevelIndex = 5;
    SceneController::playableSceneIndexes = {1, 2};
    Statics::ResetAll();
    EXPECT_TRUE(HapticManager::HapticsEnabled);
    EXPECT_EQ(SceneController::currentLevelIndex, 0);
    EXPECT_TRUE(SceneController::playableSceneIndexes.empty());
}
