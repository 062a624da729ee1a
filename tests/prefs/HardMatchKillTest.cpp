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
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackendNull.h"
#include "engine/core/Engine.h"
#include "engine/core/Statics.h"
#include "engine/input/InputScript.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsMemory.h"
#include "engine/render/Screen.h"
#include "game/GameTypes.h"
#include "game/targets/Bird.h"
#include "tests/support/ContentRoot.h"

namespace {

using engine::PrefsBackend;
using engine::PrefsBatch;
using engine::PrefsMemory;
using engine::PrefValue;
using nlohmann::json;

// The store of a process killed at its `killAt`th change (counting from 1; 0 never): the
// changes before it reach `disk`, that one and all later ones do not. The process itself reads
// its own writes until its end, as a real one would from memory.
class DyingStore final : public PrefsBackend {
public:
    DyingStore(PrefsMemory& disk, int killAt) : _disk(disk), _killAt(killAt) {
        for (const auto& [key, value] : disk.Snapshot()) _live.Write(key, value);
    }
    int Changes() const { return _changes; }

    bool Read(std::string_view key, PrefValue& out) override { return _live.Read(key, out); }
    bool Contains(std::string_view key) override { return _live.Contains(key); }
    bool Write(std::string_view key, const PrefValue& value) override {
        if (Reaches()) _disk.Write(key, value);
        return _live.Write(key, value);
    }
    bool Remove(std::string_view key) override {
        if (Reaches()) _disk.Remove(key);
        return _live.Remove(key);
    }
    bool RemoveAll() override {
        if (Reaches()) _disk.RemoveAll();
        return _live.RemoveAll();
    }
    bool Commit(const PrefsBatch& batch) override {
        if (Reaches()) _disk.Commit(batch);
        return _live.Commit(batch);
    }
    std::vector<std::pair<std::string, PrefValue>> Snapshot() override { return _live.Snapshot(); }
    bool Persistent() const override { return true; }
    std::string Location() const override { return "a dying store"; }
    std::string LastError() const override { return {}; }

private:
    bool Reaches() { return ++_changes < _killAt || _killAt == 0; }

    PrefsMemory& _disk;
    PrefsMemory _live;
    int _killAt;
    int _changes = 0;
};

class HardMatchKill : public ::testing::Test {
protected:
    // Two hard matches of three birds each, the second winning the level.
    static constexpr int Position = 8;

    void TearDown() override {
        engine::InputScript::Reset();
        engine::Statics::ResetAll();
    }

    // One run of the game from `disk`'s values, dying at change `killAt`, until the solution
    // of the stored level quits or the frames run out. Returns the changes the run made.
    int RunOn(PrefsMemory& disk, int killAt) {
        engine::Statics::ResetAll();
        RegisterContentTypes();
        std::string error;
        EXPECT_TRUE(testsupport::OpenContent(testsupport::ShippedContent().string(), &error))
            << error;
        engine::Screen::SetSize(540, 960);
        engine::Audio::SetBackend(std::make_unique<engine::AudioBackendNull>(false));
        auto store = std::make_unique<DyingStore>(disk, killAt);
        DyingStore* dying = store.get();
        engine::Prefs::UseBackend(std::move(store));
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
