// Level data containers on real files: a LevelManager in a scene loads the data pieces of the
// level it is asked for, in list order, through a data kind of the test's own.
#include <string>
#include <vector>

#include "engine/assets/Registry.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Log.h"
#include "game/flow/LevelData.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LevelSaver.h"
#include "tests/game/LoopFixture.h"

using Tintwell::Data::LevelData;
using Tintwell::Data::LevelSaver;
using Tintwell::Managers::LevelManager;

namespace {

// The names of the pieces in the order they were loaded. It outlives each test, so Open clears it
// and the tests clear it between loads.
std::vector<std::string> loaded;

// A data piece that hands itself to the recording user when it is loaded.
class NamedData : public LevelData, public Tintwell::Data::IDataUser {
public:
    std::string name;
    template <class F>
    void Fields(F& f) {
        f("name", name);
    }
    // Records the piece by the route real data takes, through myDataUser, which must therefore be
    // set before UseData is called on it.
    void Load() override {
        myDataUser = this;
        myDataUser->UseData(this);
    }
    void UseData(LevelData* data) override {
        // The cast holds because Load passes the piece itself, which is a NamedData.
        loaded.push_back(static_cast<NamedData*>(data)->name);
    }
};

class LevelDataTest : public looptest::LoopTest {
protected:
    // Writes two levels and a scene under the test's own root, then loads the scene and finds its
    // manager. Level 0 holds a, b, a and level 1 holds c.
    void Open(bool testMode) {
        // The type has to be registered before the scene loads, since the files written below name
        // it.
        engine::Registry::AddAsset<NamedData>();
        for (const char* n : {"a", "b", "c"})
            Write(std::string("data/") + n + ".json",
                  std::string(R"({"type": "NamedData", "name": ")") + n + "\"}");
        // Piece a is listed twice on purpose: a repeated entry must be loaded again, not skipped.
        Write("levels/First.json", R"({"type": "Level", "levelDatas": ["data/a.json",
                                       "data/b.json", "data/a.json"]})");
        Write("levels/Second.json", R"({"type": "Level", "levelDatas": ["data/c.json"]})");
        Write("build.json", R"({"scenes": ["scenes/Level.json"]})");
        // The saver refers to the manager by its object's id, 1, which the loader turns into a
        // pointer to the LevelManager component.
        Write("scenes/Level.json", std::string(R"({"objects": [
  {"id": 1, "name": "Levels", "components": [{"type": "LevelManager", "testMode": )") +
                                       (testMode ? "true" : "false") + R"(,
     "levels": ["levels/First.json", "levels/Second.json"]}]},
  {"id": 2, "name": "Saver", "components": [{"type": "LevelSaver", "levelManager": 1}]}
]})");
        std::string error;
        ASSERT_TRUE(engine::SceneManager::LoadBuildList(root.string(), &error)) << error;
        ASSERT_TRUE(engine::SceneManager::LoadScene(0));
        manager = engine::FindFirst<LevelManager>();
        ASSERT_NE(manager, nullptr);
        // Drops whatever was recorded while the scene opened, so a test sees only the pieces its
        // own LoadLevel calls load.
        loaded.clear();
    }
    LevelManager* manager = nullptr;
};

}  // namespace

TEST_F(LevelDataTest, ALevelsPiecesAreLoadedInListOrder) {
    Open(false);
    ASSERT_EQ(engine::FindFirst<LevelSaver>()->levelManager, manager);
    // Level 1 goes first, so that a manager ignoring the index would be caught at once.
    manager->LoadLevel(1);
    EXPECT_EQ(loaded, (std::vector<std::string>{"c"}));
    loaded.clear();
    manager->LoadLevel(0);
    EXPECT_EQ(loaded, (std::vector<std::string>{"a", "b", "a"}));

    // Outside the list nothing is loaded, and the run says which level was missing.
    for (int index : {2, -1}) {
        loaded.clear();
        // A new capture for each index, so the message found belongs to this call and not to the
        // one before.
        engine::LogCapture capture;
        manager->LoadLevel(index);
        const std::string err = capture.Text();
        EXPECT_TRUE(loaded.empty()) << index;
        EXPECT_NE(err.find("there is no level " + std::to_string(index)), std::string::npos) << err;
    }
}

TEST_F(LevelDataTest, TestModeAlwaysLoadsTheFirstLevel) {
    Open(true);
    // Without test mode index 1 would load c.
    manager->LoadLevel(1);
    EXPECT_EQ(loaded, (std::vector<std::string>{"a", "b", "a"}));
    loaded.clear();
    // Index 7 is outside the list, yet in test mode it still loads the first level.
    manager->LoadLevel(7);
    EXPECT_EQ(loaded, (std::vector<std::string>{"a", "b", "a"}));
}

TEST_F(LevelDataTest, ALevelListingAnotherKindOfAssetIsRefusedByName) {
    Write("levels/Wrong.json", R"({"type": "Level", "levelDatas": ["colour.json"]})");
    // A valid asset, but of a type that is not level data, so only its place in levelDatas is
    // wrong.
    Write("colour.json", R"({"type": "ColorData", "color": "#FF0000"})");
    Write("build.json", R"({"scenes": ["scenes/Wrong.json"]})");
    Write("scenes/Wrong.json", R"({"objects": [{"id": 1, "name": "Levels",
        "components": [{"type": "LevelManager", "levels": ["levels/Wrong.json"]}]}]})");
    std::string error;
    ASSERT_TRUE(engine::SceneManager::LoadBuildList(root.string(), &error)) << error;
    // Starts before the load, because the reason for the refusal is written to the log.
    engine::LogCapture capture;
    // The bad entry is two references away from the scene, in a level the manager lists, and still
    // the whole scene is refused.
    EXPECT_FALSE(engine::SceneManager::LoadScene(0));
    const std::string err = capture.Text();
    // The message must give the field and the position in the list, counted from 0.
    EXPECT_NE(err.find("levelDatas[0]"), std::string::npos) << err;
}
