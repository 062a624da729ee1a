// Object lifetime across frame stages, parents and scenes: the paths where a hook, a re-parent or
// an unload used to leave a pointer to freed memory, and the reset that makes runs repeatable.
#include <gtest/gtest.h>

#include "Fixture.h"
#include "engine/core/Runtime.h"

using namespace engine;
using namespace coretest;
using Strings = std::vector<std::string>;

namespace {

// ---- Hooks that change their own stage's list ---------------------------------------------

FrameStage g_stage = FrameStage::Input;
bool g_armed = false;  // the mutator changes the list on its first call only
Strings g_hookLog;

template <int N>
void Extra() {
    g_hookLog.push_back("extra" + std::to_string(N));
}
void Added() {
    g_hookLog.push_back("added");
}
void Doomed() {
    g_hookLog.push_back("doomed");
}
template <int... N>
void AddExtras(std::integer_sequence<int, N...>) {
    (Engine::AddHook(g_stage, &Extra<N>, 50 + N), ...);
}
void Mutator() {
    g_hookLog.push_back("mutator");
    if (!g_armed) return;
    g_armed = false;
    // Enough additions to make any vector grow, one that sorts ahead of this hook, and the
    // removal of a hook this walk has not reached yet.
    Engine::AddHook(g_stage, &Added, -5);
    AddExtras(std::make_integer_sequence<int, 8>{});
    Engine::RemoveHook(g_stage, &Doomed);
}

}  // namespace

TEST_F(EngineTest, HooksAddedOrRemovedByAHookOfTheSameStageAreSafeInEveryStage) {
    const FrameStage stages[] = {FrameStage::Input, FrameStage::Tweens, FrameStage::AfterLateUpdate,
                                 FrameStage::Render, FrameStage::EndOfFrame};
    const auto removeAll = [](FrameStage st) {
        Engine::RemoveHook(st, &Mutator);
        Engine::RemoveHook(st, &Doomed);
        Engine::RemoveHook(st, &Added);
        [st]<int... N>(std::integer_sequence<int, N...>) {
            (Engine::RemoveHook(st, &Extra<N>), ...);
        }
        (std::make_integer_sequence<int, 8>{});
    };
    for (FrameStage st : stages) {
        SCOPED_TRACE(static_cast<int>(st));
        g_stage = st;
        g_hookLog.clear();
        Engine::AddHook(st, &Mutator, 0);
        Engine::AddHook(st, &Doomed, 10);
        g_armed = true;
        Frame();
        // The removed hook stops at once; additions wait for the next run of the stage.
        EXPECT_EQ(g_hookLog, Strings{"mutator"});
        g_hookLog.clear();
        Frame();
        EXPECT_EQ(g_hookLog, (Strings{"added", "mutator", "extra0", "extra1", "extra2", "extra3",
                                      "extra4", "extra5", "extra6", "extra7"}));
        removeAll(st);
        g_hookLog.clear();
        Frame();
        EXPECT_TRUE(g_hookLog.empty());
    }
}

// ---- Parent and scene ---------------------------------------------------------------------

TEST_F(EngineTest, AReparentedTreeJoinsItsParentsSceneAndLivesOrDiesWithIt) {
    Build({{"scenes/S.json", R"({"objects": [
      {"id": 1, "name": "A", "components": [{"type": "Recorder", "label": "a"}]},
      {"id": 2, "name": "C", "parent": 1, "components": [{"type": "Recorder", "label": "c"}]},
      {"id": 3, "name": "L", "components": [{"type": "Recorder", "label": "l"}]}]})"},
           {"scenes/N.json", R"({"objects": []})"}});
    ASSERT_TRUE(SceneManager::LoadScene(0));
    GameObject* keeper = GameObject::Create("keeper");
    GameObject* drifter = GameObject::Create("drifter");
    DontDestroyOnLoad(keeper);
    DontDestroyOnLoad(drifter);
    GameObject* a = FindFirst<Recorder>()->gameObject();
    GameObject* c = a->transform()->GetChild(0)->gameObject();
    GameObject* level = nullptr;
    for (GameObject* r : Runtime::ActiveScene()->GetRootGameObjects())
        if (r->name() == "L") level = r;
    ASSERT_NE(level, nullptr);

    // A level tree under a kept object is kept; a kept object under a level object is not.
    a->transform()->SetParent(keeper->transform());
    drifter->transform()->SetParent(level->transform());
    EXPECT_EQ(a->scene(), keeper->scene());
    EXPECT_EQ(c->scene(), keeper->scene());
    EXPECT_EQ(drifter->scene(), level->scene());

    const LifeToken drifterLife = drifter->GetLifeToken();
    Log().clear();
    ASSERT_TRUE(SceneManager::LoadScene(1));
    EXPECT_EQ(Log(), (Strings{"l.OnDisable", "l.OnDestroy"}));
    EXPECT_FALSE(IsAlive(drifterLife));
    ASSERT_EQ(keeper->transform()->childCount(), 1);
    EXPECT_EQ(keeper->transform()->GetChild(0)->gameObject()->name(), "A");
    EXPECT_EQ(a->transform()->GetChild(0)->gameObject()->name(), "C");
    Frame();
}

// ---- Activation in a scene that is going away ----------------------------------------------

namespace {
// On its way out, tries every way of bringing something to life in its own dying scene.
class Reviver : public Component {
public:
    GameObject* sleeper = nullptr;
    Recorder* disabled = nullptr;
    const Prefab* prefab = nullptr;

protected:
    void OnDisable() override {
        sleeper->SetActive(true);
        disabled->SetEnabled(true);
    }
    void OnDestroy() override {
        Instantiate(prefab);
        GameObject::Create("late")->AddComponent<Recorder>()->label = "late";
    }
};
}  // namespace

TEST_F(EngineTest, NothingIsAwokenOrEnabledInASceneThatIsBeingUnloaded) {
    Write("assets/P.json", R"({"type": "Prefab", "objects": [
      {"id": 1, "name": "P", "components": [{"type": "Recorder", "label": "p"}]}]})");
    Build({{"scenes/S.json", R"({"objects": [
      {"id": 1, "name": "B", "active": false, "components": [{"type": "Recorder", "label": "b"}]},
      {"id": 2, "name": "D", "components": [{"type": "Recorder", "label": "d", "enabled": false}]}
      ]})"},
           {"scenes/N.json", R"({"objects": []})"}});
    ASSERT_TRUE(SceneManager::LoadScene(0));
    auto* reviver = GameObject::Create("reviver")->AddComponent<Reviver>();
    for (Recorder* r : FindAll<Recorder>(true)) {
        if (r->label == "b") reviver->sleeper = r->gameObject();
        if (r->label == "d") reviver->disabled = r;
    }
    reviver->prefab = AssetDatabase::Load<Prefab>("assets/P.json");
    ASSERT_NE(reviver->prefab, nullptr);
    Log().clear();

    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(SceneManager::LoadScene(1));
    const std::string err = ::testing::internal::GetCapturedStderr();
    // d was awoken at load (disabled components still get Awake), so its only hook left is none.
    EXPECT_EQ(Log(), Strings{"d.OnDestroy"});
    for (const char* refused : {"SetActive(true) of \"B\"", "SetEnabled(true) of \"D\"",
                                "Awake/OnEnable of \"P\"", "AddComponent of \"late\""})
        EXPECT_NE(err.find(refused), std::string::npos) << refused << " in:\n" << err;
    EXPECT_NE(err.find("\"scenes/S.json\" is being unloaded"), std::string::npos) << err;
    Frame();
    Frame();
    EXPECT_EQ(Log(), Strings{"d.OnDestroy"});
}

// ---- Reset ---------------------------------------------------------------------------------

TEST_F(EngineTest, TwoRunsAfterAResetGiveTheSameInstanceIdsAndCreationOrder) {
    Build({{"scenes/S.json", R"({"objects": [
      {"id": 1, "name": "A", "components": [{"type": "Recorder", "label": "a"}]},
      {"id": 2, "name": "C", "parent": 1, "components": [{"type": "Recorder", "label": "c"}]}]})"}});
    const auto run = [this] {
        std::vector<uint64_t> ids;
        EXPECT_TRUE(SceneManager::LoadScene(0));
        GameObject::Create("made")->AddComponent<Recorder>();
        Frame();
        Runtime::ActiveScene()->ForEachObject([&](GameObject* go) {
            ids.push_back(go->GetInstanceID());
            for (const auto& comp : go->components())
                ids.push_back(Runtime::SequenceOf(comp.get()));
        });
        return ids;
    };
    const std::vector<uint64_t> first = run();
    const auto paths = std::vector<std::string>{"scenes/S.json"};
    Statics::ResetAll();
    RegisterTestTypes();
    AssetDatabase::SetRoot(root.string());
    SceneManager::SetBuildList(paths);
    EXPECT_EQ(run(), first);
}
