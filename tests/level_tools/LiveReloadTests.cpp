// Live reload as a designer meets it: a level runs, its scene file is saved, and the next polls
// reload it; a save the loader or the checker refuses is reported and the level keeps running.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/LiveReload.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/render/Screen.h"
#include "game/GameTypes.h"
#include "game/targets/Bird.h"
#include "tests/support/ContentRoot.h"

using nlohmann::json;

namespace {

// Each test gets its own content root, which links to the shipped content but owns its scenes
// folder, so rewriting the level leaves the shipped scenes alone. The fixture holds the level as
// JSON: a test edits that copy, Save writes it to disk, and Frames steps the engine far enough for
// LiveReload to poll. What LiveReload reports arrives in g_said through Keep, while the outcome is
// read from the running engine, through BirdX and the active scene.
const std::filesystem::path Content = testsupport::ShippedContent();
// Outlives each test, so SetUp and every broken case clear it; otherwise an earlier message could
// satisfy Said.
std::vector<std::string> g_said;
void Keep(const std::string& m) {
    g_said.push_back(m);
}

class LiveReloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The shipped content but for its scenes: each case writes the scene it plays.
        root = content.Create("tw_reload");
        std::filesystem::create_directories(root / "scenes");
        // On POSIX a directory symlink is the same as a file symlink, so this serves plain files
        // such as layers.json too.
        for (const auto& e : std::filesystem::directory_iterator(Content))
            if (e.path().filename() != "scenes")
                std::filesystem::create_directory_symlink(e.path(), root / e.path().filename());
        // The first puzzle (any level would do: they share their layout); the cases move its
        // first bird, whatever the level calls it.
        std::ifstream in(Content / "scenes/Level01.json");
        scene = json::parse(in);
        for (auto& o : scene["objects"])
            if (o.contains("components") &&
                std::any_of(o["components"].begin(), o["components"].end(),
                            [](const json& c) { return c["type"] == "Bird"; })) {
                // One fixed name lets Object find the bird in the JSON and BirdX find the same
                // bird in the running scene.
                o["name"] = "Bird 1";
                break;
            }
        Save();

        engine::Statics::ResetAll();
        Tintwell::RegisterContentTypes();
        engine::AssetDatabase::SetRoot(root.string());
        std::string error;
        ASSERT_TRUE(engine::Layers::Load((root / "layers.json").string(), &error)) << error;
        engine::Screen::SetSize(540, 960);
        engine::SceneManager::SetBuildList({"scenes/LevelTest.json"});
        ASSERT_TRUE(engine::SceneManager::LoadScene(0));
        g_said.clear();
        app::LiveReload::SetReport(&Keep);
        app::LiveReload::Start(root.string(),
                               std::string(TW_BINARY_DIR) + "/tools/level_tools/tintwell-check");
        Frames(app::LiveReload::PollFrames);  // the file as it is now is the baseline
    }
    void TearDown() override {
        app::LiveReload::Stop();
        engine::Statics::ResetAll();
    }

    // Writes the scene with a modification time unlike the last one's, as a save does.
    void Save() {
        const auto p = root / "scenes/LevelTest.json";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the time is set; a later flush would overwrite that time.
        std::ofstream(p) << scene.dump();
        // Two saves can fall within one clock tick, so each is pushed a second further ahead than
        // the last: the first by 1 s, the second by 2 s.
        std::filesystem::last_write_time(
            p, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++saves));
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(1.0f / 60.0f);
    }
    // The reference points into scene, so assigning scene as a whole invalidates it; look the
    // object up again afterwards.
    json& Object(const std::string& name) {
        for (auto& o : scene["objects"])
            if (o.value("name", "") == name) return o;
        throw std::runtime_error(name);
    }
    static float BirdX(const std::string& name) {
        for (auto* b : engine::FindAll<Tintwell::Core::Bird>())
            if (b->gameObject()->name() == name) return b->gameObject()->transform()->position().x;
        // No bird has this name; the value matches no position the test expects, so the comparison
        // fails.
        return -99;
    }
    bool Said(const std::string& part) const {
        for (const auto& m : g_said)
            if (m.find(part) != std::string::npos) return true;
        return false;
    }

    testsupport::ContentRoot content;
    std::filesystem::path root;
    json scene;
    int saves = 0;
};

TEST_F(LiveReloadTest, ASavedLevelIsReloadedAndABrokenSaveKeepsTheRunningLevel) {
    const float before = BirdX("Bird 1");
    Object("Bird 1")["transform"]["position"][0] = -1.3;
    Save();
    Frames(app::LiveReload::PollFrames + 2);
    EXPECT_TRUE(Said("scenes/LevelTest.json: saved, reloading"));
    EXPECT_FLOAT_EQ(BirdX("Bird 1"), -1.3f);
    // Had the bird started at -1.3, the check above would pass without any reload.
    EXPECT_NE(before, -1.3f);

    const engine::Scene* running = engine::SceneManager::GetActiveScene();
    struct Broken {
        const char* name;
        void (*breakIt)(json&);
        const char* message;
    };
    const Broken cases[] = {
        {"a missing asset",
         [](json& s) {
             for (auto& o : s["objects"])
                 if (o.contains("components"))
                     for (auto& c : o["components"])
                         if (c["type"] == "GameController")
                             c["draggablePrefab"] = "assets/gone.json";
         },
         "assets/gone.json"},
        {"two birds with one key (only the checker sees it)",
         [](json& s) {
             // Every bird gets key 0, so the clash needs a level with at least two birds.
             for (auto& o : s["objects"])
                 if (o.contains("components"))
                     for (auto& c : o["components"])
                         if (c["type"] == "Bird") c["BirdCountInLevel"] = 0;
         },
         "BirdCountInLevel: 0 is also"},
    };
    // Taken after the first edit, so the bird stands at -1.3 here, as in the running level.
    const json good = scene;
    for (const Broken& b : cases) {
        SCOPED_TRACE(b.name);
        g_said.clear();
        scene = good;
        // A harmless move goes along with each fault: if the save were wrongly loaded, the bird
        // would be at -0.5 instead of -1.3.
        Object("Bird 1")["transform"]["position"][0] = -0.5;
        b.breakIt(scene);
        Save();
        Frames(app::LiveReload::PollFrames + 2);
        EXPECT_TRUE(Said(b.message)) << (g_said.empty() ? "" : g_said.back());
        EXPECT_TRUE(Said("the running level stays"));
        EXPECT_EQ(engine::SceneManager::GetActiveScene(), running);
        EXPECT_FLOAT_EQ(BirdX("Bird 1"), -1.3f);
    }
}

}  // namespace
