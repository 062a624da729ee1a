// A level of two hard matches played by its shipped solution on a store that dies at one of its
// changes, for each change the game makes: what reached the store before the death is all that
// a new run gets. Whatever the moment, the new run must find the level either won and stored
// whole or still winnable by its solution, and the coins must come to the level's payout, never
// more (a batch paid twice) or less (a batch solved but not paid).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Statics.h"
#include "engine/input/InputScript.h"
#include "engine/prefs/Prefs.h"
#include "game/targets/Bird.h"
#include "tests/prefs/DyingStore.h"
#include "tests/prefs/ShippedRun.h"
#include "tests/support/ContentRoot.h"

namespace {

using engine::PrefsMemory;
using engine::PrefValue;
using nlohmann::json;
using prefs_test::DyingStore;

class HardMatchKill : public ::testing::Test {
protected:
    // Two hard matches, of three birds and then of the last two, the second winning the level.
    static constexpr int Position = 8;

    void TearDown() override {
        engine::InputScript::Reset();
        engine::Statics::ResetAll();
    }

    // One run of the game from `disk`'s values, dying at change `killAt`, until the solution
    // of the stored level quits or the frames run out. Returns the changes the run made.
    int RunOn(PrefsMemory& disk, int killAt) {
        auto store = std::make_unique<DyingStore>(disk, killAt);
        DyingStore* dying = store.get();
        prefs_test::NewShippedRun(std::move(store));
        std::string error;
        const std::string level =
            std::filesystem::path(
                engine::SceneManager::GetScenePathByBuildIndex(
                    testsupport::PlayableBuildIndices().at(static_cast<size_t>(Position))))
                .stem()
                .string();
        std::ifstream in(testsupport::ShippedContent() / "solutions" / (level + ".json"));
        EXPECT_TRUE(engine::InputScript::Parse(json::parse(in).dump(), "solution.json", &error))
            << error;
        EXPECT_TRUE(engine::SceneManager::LoadScene(0));
        for (int f = 0; f < 3000 && !engine::Engine::quitRequested(); ++f)
            engine::Engine::RunFrame(1.0f / 60.0f);
        const int changes = dying->Changes();
        engine::Prefs::UseMemory();
        return changes;
    }

    static int Get(PrefsMemory& store, const char* key, int fallback) {
        PrefValue v;
        return store.Read(key, v) && std::holds_alternative<int>(v) ? std::get<int>(v) : fallback;
    }

    static PrefsMemory Start() {
        PrefsMemory disk;
        disk.Write("levelKey", Position);
        disk.Write("fakeLevelKey", 1);
        return disk;
    }
};

TEST_F(HardMatchKill, ADeathAtAnyChangeLeavesTheLevelWonOrWinnableAndPaidOnce) {
    PrefsMemory whole = Start();
    const int changes = RunOn(whole, 0);
    const int payout = Get(whole, "coin", -1);
    ASSERT_GT(payout, 0);
    ASSERT_EQ(Get(whole, "levelKey", -1), Position + 1);
    ASSERT_GT(changes, 2);

    int won = 0, replayed = 0;
    for (int killAt = 1; killAt <= changes; ++killAt) {
        SCOPED_TRACE(::testing::Message() << "died at change " << killAt << " of " << changes);
        PrefsMemory disk = Start();
        RunOn(disk, killAt);
        if (Get(disk, "levelKey", -1) == Position + 1) {
            // Died after the win reached the store: all of it did, birds and coins with it.
            ++won;
            EXPECT_EQ(Get(disk, "coin", 0), payout);
            for (const auto& [key, value] : whole.Snapshot())
                if (key.rfind("BirdKEYLevel1", 0) == 0) {
                    EXPECT_TRUE(disk.Contains(key)) << key;
                }
            continue;
        }
        ASSERT_EQ(Get(disk, "levelKey", -1), Position) << "the level or the one after it";
        // The next start plays the same level again; its solution wins it from what was kept.
        ++replayed;
        RunOn(disk, 0);
        EXPECT_EQ(Get(disk, "levelKey", -1), Position + 1) << "won by its solution";
        EXPECT_EQ(Get(disk, "coin", 0), payout) << "every batch paid exactly once";
    }
    // Deaths landed both before and after the win was stored.
    EXPECT_GT(won, 0);
    EXPECT_GT(replayed, 0);
}

}  // namespace
