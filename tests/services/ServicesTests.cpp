// The outside-SDK stand-ins (analytics sink, remote settings) and the game's boot step over
// them: level events carry the number the player sees, pacing values fall back to defaults.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Statics.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/Analytics.h"
#include "engine/services/RemoteSettings.h"
#include "game/flow/GameManager.h"
#include "game/flow/SceneController.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/RemoteData.h"

using namespace engine;
using namespace Tintwell::Managers;

namespace {

class Services : public ::testing::Test {
protected:
    void SetUp() override {
        Statics::ResetAll();
        dir = std::filesystem::temp_directory_path() /
              ("tw_services_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Prefs::UseMemory();
    }
    void TearDown() override {
        Statics::ResetAll();
        std::filesystem::remove_all(dir);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
    }
    std::filesystem::path dir;
};

}  // namespace

TEST_F(Services, AnalyticsAppendsOneJsonLinePerEventAndKeepsEarlierRuns) {
    Analytics::Open(dir.string());
    Analytics::LevelStarted(3);
    Analytics::CustomEvent("shop \"open\"\n", 3);  // quotes and a newline stay inside one line
    Analytics::Close();
    Analytics::Open(dir.string());  // a later run appends
    Analytics::LevelCompleted(3);
    Analytics::LevelFailed(4);
    Analytics::Close();

    std::ifstream in(dir / Analytics::FileName);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["event"], "level_started");
    EXPECT_EQ(lines[1]["event"], "custom");
    EXPECT_EQ(lines[1]["name"], "shop \"open\"\n");
    EXPECT_EQ(lines[2]["event"], "level_completed");
    EXPECT_EQ(lines[3]["event"], "level_failed");
    EXPECT_EQ(lines[3]["level"], 4);
    // Each stamp is the moment of its event, in UTC, written as ISO 8601 to the second.
    const std::string time = lines[0]["time"];
    std::tm stamp{};
    const char* rest = strptime(time.c_str(), "%Y-%m-%dT%H:%M:%SZ", &stamp);
    ASSERT_TRUE(rest != nullptr && *rest == '\0' && time.size() == 20) << time;
    EXPECT_LE(std::abs(static_cast<long>(timegm(&stamp) - std::time(nullptr))), 60L) << time;
    EXPECT_EQ(Analytics::Sent().size(), 4u);
}

TEST_F(Services, RemoteSettingsFallBackToDefaultsOnAnythingButAGoodValue) {
    // The data dir's file wins over the bundled defaults.
    Write("bundled.json", R"({"interTime": 45, "interLevel": 5})");
    Write(RemoteSettings::FileName,
          R"({"interTime": 12, "showInterInstantly": "yes", "interLevel": 4294967296,
              "big": 2147483647, "small": -2147483648, "name": "a"})");
    RemoteSettings::Load(dir.string(), (dir / "bundled.json").string());
    struct Case {
        const char* key;
        int defaultValue;
        int expected;
    };
    const Case ints[] = {
        {"interTime", 30, 12},   // the operator's value
        {"interLevel", 2, 2},    // beyond 32 bits: not wrapped, the default
        {"missing", 7, 7},       // no value
        {"name", 9, 9},          // a text where a number belongs
        {"big", 0, 2147483647},  // the range's ends are fine
        {"small", 0, -2147483647 - 1},
    };
    for (const Case& c : ints)
        EXPECT_EQ(RemoteSettings::GetInt(c.key, c.defaultValue), c.expected) << c.key;
    EXPECT_FALSE(RemoteSettings::GetBool("showInterInstantly", false)) << "a text is no boolean";

    // Without the operator's file the bundled values apply; a broken file gives the defaults.
    std::filesystem::remove(dir / RemoteSettings::FileName);
    RemoteSettings::Load(dir.string(), (dir / "bundled.json").string());
    EXPECT_EQ(RemoteSettings::GetInt("interTime", 30), 45);
    Write(RemoteSettings::FileName, "{\"interTime\": 1");
    RemoteSettings::Load(dir.string(), (dir / "bundled.json").string());
    EXPECT_EQ(RemoteSettings::GetInt("interTime", 30), 30);
}

TEST_F(Services, BootReadsThePacingValuesAndLevelEventsCarryTheShownNumber) {
    // No remote values at all: the defaults.
    int raised = 0;
    RemoteManager::LoadRemoteConfig();
    EXPECT_FALSE(RemoteData::ShowInterInstantly);
    EXPECT_EQ(RemoteData::InterstitialTime, 30);
    EXPECT_EQ(RemoteData::FirstInterstitialLevel, 2);
    ASSERT_TRUE(RemoteSettings::LoadText(
        R"({"showInterInstantly": true, "interTime": 20, "interLevel": 4})", "test"));
    auto count = [&raised] { ++raised; };
    RemoteManager::RemoteSetupEvent.AddFunctor(&raised, count);
    RemoteManager::LoadRemoteConfig();
    EXPECT_TRUE(RemoteData::ShowInterInstantly);
    EXPECT_EQ(RemoteData::InterstitialTime, 20);
    EXPECT_EQ(RemoteData::FirstInterstitialLevel, 4);
    EXPECT_EQ(raised, 1);

    // A fresh install's first level starts as 1; completing the level shown as 7 reports 7 and
    // the next start 8. A second boot step subscribes nothing twice.
    SceneController::InitiateThisClass();
    AnalyticsManager::InitiateThisClass();
    AnalyticsManager::InitiateThisClass();
    EXPECT_TRUE(AdvertiserTracking::IsEnabled());
    GameManager::GameStart();
    Prefs::SetInt("fakeLevelKey", 7);
    SceneController::InitiateThisClass();
    GameManager::GameSuccess();
    Prefs::SetInt("fakeLevelKey", 8);
    SceneController::InitiateThisClass();
    GameManager::GameStart();
    GameManager::GameFail();
    const auto& sent = Analytics::Sent();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].kind, "level_started");
    EXPECT_EQ(sent[0].level, 1);
    EXPECT_EQ(sent[1].kind, "level_completed");
    EXPECT_EQ(sent[1].level, 7);
    EXPECT_EQ(sent[2].kind, "level_started");
    EXPECT_EQ(sent[2].level, 8);
    EXPECT_EQ(sent[3].kind, "level_failed");
    EXPECT_EQ(sent[3].level, 8);
}

TEST(RemoteDataConvert, CommaSeparatedWholeNumbers) {
    EXPECT_EQ(RemoteData::ConvertStringToIntArray(" 4, -2 ,10 "),
              (std::vector<int32_t>{4, -2, 10}));
    EXPECT_EQ(RemoteData::ConvertStringToIntArray("+7"), (std::vector<int32_t>{7}));
    EXPECT_EQ(RemoteData::ConvertStringToIntArray("-2147483648"),
              (std::vector<int32_t>{-2147483647 - 1}));
    for (const char* bad : {"4,-2,10,", ",1", "1,,2", "", "1.5", "x", "+-1", "2 3"})
        EXPECT_THROW(RemoteData::ConvertStringToIntArray(bad), std::invalid_argument) << bad;
    for (const char* big : {"2147483648", "1,-2147483649"})
        EXPECT_THROW(RemoteData::ConvertStringToIntArray(big), std::out_of_range) << big;
}
