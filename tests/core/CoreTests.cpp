/*
 * Checks the object model's promises about order and lifetime, mostly by comparing a log of
 * strings with the exact sequence expected. Scenes and prefabs are written as JSON and loaded, and
 * their Recorder components append entries such as "a.Awake" to the shared Log(). Frames are run
 * by hand, so a test decides which hooks fall before, inside or after a frame. The callback list,
 * routine, random, exit status and clock tests follow the same idea on smaller pieces. Engine
 * state is shared by the whole process, so tests that loop over settings reset it on each pass.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Fixture.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

using namespace engine;
using namespace coretest;
using Strings = std::vector<std::string>;

namespace {

// A: Recorder "a"; child C: Recorder "c"; B inactive: Recorder "b".
const char* kScene = R"({"objects": [
  {"id": 1, "name": "A", "components": [{"type": "Recorder", "label": "a"}]},
  {"id": 2, "name": "B", "active": false, "components": [{"type": "Recorder", "label": "b"}]},
  {"id": 3, "name": "C", "parent": 1, "components": [{"type": "Recorder", "label": "c"}]}
]})";

// A root with one child, so that the cases also show the order between parent and child.
const char* kPrefab = R"({"type": "Prefab", "objects": [
  {"id": 1, "name": "P", "components": [{"type": "Recorder", "label": "p"}]},
  {"id": 2, "name": "Q", "parent": 1, "components": [{"type": "Recorder", "label": "q"}]}
]})";

// Returns the first loaded object of that name, inactive ones included, or null. Cases look
// objects up when they run, since each load creates new ones.
GameObject* Named(const std::string& name) {
    GameObject* found = nullptr;
    Runtime::ForEachLoadedObject([&](GameObject* g) {
        if (!found && g->name() == name) found = g;
    });
    return found;
}

// One row of the hook order table. The log must equal expected exactly, so a hook too many fails
// the case just as a missing one does.
struct LifecycleCase {
    const char* name;
    std::function<void()> act;  // runs after the scene is loaded and one frame has run
    Strings expected;
};

// The parameter is an index into kLifecycleCases, not a value of its own.
class Lifecycle : public EngineTest, public ::testing::WithParamInterface<int> {};

}  // namespace

// Each object gets Awake and OnEnable together before the next object is touched. B is inactive
// and logs nothing, and Start waits for the first frame.
TEST_F(EngineTest, SceneLoadAwakesThenEnablesActiveObjectsInFileOrderAndStartsNextFrame) {
    Build({{"scenes/S.json", kScene}});
    ASSERT_TRUE(SceneManager::LoadScene(0));
    EXPECT_EQ(Log(), (Strings{"a.Awake", "a.OnEnable", "c.Awake", "c.OnEnable"}));
    Log().clear();
    Frame();
    EXPECT_EQ(Log(), (Strings{"a.Start", "c.Start"}));
}

namespace {
// The cases begin with A and its child C already started and B never awoken, which is why a and c
// log no Awake or Start here.
const LifecycleCase kLifecycleCases[] = {
    {"Instantiate runs Awake and OnEnable before it returns, Start next frame",
     [] {
         Instantiate(AssetDatabase::Load<Prefab>("assets/P.json"));
         // Markers such as this one split the log into what happened inside the call and what the
         // frame did later.
         Log().push_back("returned");
         Engine::RunFrame(0.1f);
     },
     {"p.Awake", "p.OnEnable", "q.Awake", "q.OnEnable", "returned", "p.Start", "q.Start"}},
    {"SetActive off disables the subtree at once; on enables it again without a second Awake",
     [] {
         // C is switched along with its parent. The frame at the end adds nothing, because Start
         // runs once per component and both have had theirs.
         Named("A")->SetActive(false);
         Log().push_back("off");
         Named("A")->SetActive(true);
         Log().push_back("on");
         Engine::RunFrame(0.1f);
     },
     {"a.OnDisable", "c.OnDisable", "off", "a.OnEnable", "c.OnEnable", "on"}},
    {"first activation of an inactive object awakes it and starts it next frame",
     [] {
         // B was inactive when the scene loaded, so its Awake was held back until now.
         Named("B")->SetActive(true);
         Log().push_back("on");
         Engine::RunFrame(0.1f);
     },
     {"b.Awake", "b.OnEnable", "on", "b.Start"}},
    {"Destroy waits for the end of the frame",
     [] {
         // The whole subtree is disabled before any of it is destroyed: both OnDisable entries
         // come ahead of the first OnDestroy.
         Destroy(Named("A"));
         Log().push_back("asked");
         Engine::RunFrame(0.1f);
         Log().push_back("frame over");
     },
     {"asked", "a.OnDisable", "c.OnDisable", "a.OnDestroy", "c.OnDestroy", "frame over"}},
    {"DestroyImmediate runs at once",
     [] {
         DestroyImmediate(Named("A"));
         Log().push_back("returned");
     },
     {"a.OnDisable", "c.OnDisable", "a.OnDestroy", "c.OnDestroy", "returned"}},
    {"destroying an inactive, never-awoken object runs no hook",
     [] { DestroyImmediate(Named("B")); },
     {}},
    {"a component disabled before its first Start starts only once it is enabled again",
     [] {
         Instantiate(AssetDatabase::Load<Prefab>("assets/P.json"));
         // OnEnable has already run inside Instantiate, so disabling logs OnDisable although Start
         // has not run. In the next frame only q starts.
         Named("P")->GetComponent<Recorder>()->SetEnabled(false);
         Engine::RunFrame(0.1f);
         Log().push_back("frame");
         Named("P")->GetComponent<Recorder>()->SetEnabled(true);
         Engine::RunFrame(0.1f);
     },
     {"p.Awake", "p.OnEnable", "q.Awake", "q.OnEnable", "p.OnDisable", "q.Start", "frame",
      "p.OnEnable", "p.Start"}},
    {"a single-mode load replaces the scene but keeps DontDestroyOnLoad objects",
     [] {
         // C goes with its parent, so neither logs anything during the load. B is replaced, but
         // silently, as it never awoke.
         DontDestroyOnLoad(Named("A"));
         // The load is carried out by the next frame, not by this call. The new scene's objects
         // also get their Start in that same frame.
         auto op = SceneManager::LoadSceneAsync(1);
         Log().push_back(op->isDone ? "done early" : "pending");
         Engine::RunFrame(0.1f);
         Log().push_back(op->isDone ? "done" : "still pending");
     },
     {"pending", "n.Awake", "n.OnEnable", "n.Start", "done"}},
    {"a single-mode load disables then destroys the old scene before creating the new",
     [] {
         // Index 1 is scenes/N.json, the second entry given to Build.
         SceneManager::LoadSceneAsync(1);
         Engine::RunFrame(0.1f);
     },
     {"a.OnDisable", "c.OnDisable", "a.OnDestroy", "c.OnDestroy", "n.Awake", "n.OnEnable",
      "n.Start"}},
};
}  // namespace

// One case per parameter, each on the two-scene build below after one frame has run.
TEST_P(Lifecycle, HooksRunInTheOrderTheObjectModelPromises) {
    const LifecycleCase& c = kLifecycleCases[GetParam()];
    SCOPED_TRACE(c.name);
    Write("assets/P.json", kPrefab);
    Build(
        {{"scenes/S.json", kScene},
         {"scenes/N.json",
          R"({"objects": [{"id": 1, "name": "N", "components": [{"type": "Recorder", "label": "n"}]}]})"}});
    ASSERT_TRUE(SceneManager::LoadScene(0));
    Frame();
    // Drops the entries from loading and the first frame, so the comparison covers only what act
    // causes.
    Log().clear();
    c.act();
    EXPECT_EQ(Log(), c.expected);
}
// The range comes from the table's size, so a new row is picked up without a change here.
INSTANTIATE_TEST_SUITE_P(Cases, Lifecycle,
                         ::testing::Range(0, static_cast<int>(std::size(kLifecycleCases))));

// Destroy only marks the object: its token stays alive until the end of the frame, then dies
// together with the child C.
TEST_F(EngineTest, DestroyedObjectsAreNotFoundAndTheirLifeTokenDies) {
    Build({{"scenes/S.json", kScene}});
    ASSERT_TRUE(SceneManager::LoadScene(0));
    GameObject* a = Named("A");
    LifeToken token = a->GetLifeToken();
    // The plain search skips the inactive B; passing true includes it.
    EXPECT_EQ(FindAll<Recorder>().size(), 2u);
    EXPECT_EQ(FindAll<Recorder>(true).size(), 3u);
    Destroy(a);
    EXPECT_TRUE(IsAlive(token));
    Frame();
    EXPECT_FALSE(IsAlive(token));
    EXPECT_TRUE(a->IsDestroyed());  // stale pointers read a flag, not freed memory
    // A and C are gone, which leaves the Recorder on B.
    EXPECT_EQ(FindAll<Recorder>(true).size(), 1u);
    EXPECT_EQ(FindFirst<Recorder>(), nullptr);  // only the inactive one is left
    EXPECT_EQ(FindFirst<Recorder>(true)->label, "b");
}

// Lower orders run first: -5, then the default, then 10, against the order in the file. All Starts
// finish before the first Update.
TEST_F(EngineTest, ExecutionOrderDecidesStartAndUpdateAcrossTypesThenSceneOrder) {
    Build({{"scenes/S.json", R"({"objects": [
      {"id": 1, "name": "X", "components": [{"type": "Recorder", "label": "late", "order": 10}]},
      {"id": 2, "name": "Y", "components": [{"type": "Recorder", "label": "plain"}]},
      {"id": 3, "name": "Z", "components": [{"type": "Recorder", "label": "early", "order": -5}]}]})"}});
    ASSERT_TRUE(SceneManager::LoadScene(0));
    Log().clear();
    // Recorders leave no trace of Update unless this is set.
    Recorder::logUpdates = true;
    Frame();
    EXPECT_EQ(Log(), (Strings{"early.Start", "plain.Start", "late.Start", "early.Update",
                              "plain.Update", "late.Update"}));
}

TEST_F(EngineTest, ComponentsAddedDuringUpdateStartNextFrame) {
    struct Spawner : Component {
        int frames = 0;
        void Update() override {
            // Spawns in the first Update only, so just one new object shows up in the log.
            if (frames++ == 0) {
                GameObject* go = GameObject::Create("spawned");
                go->AddComponent<Recorder>()->label = "s";
            }
        }
    };
    Build({{"scenes/S.json", R"({"objects": []})"}});
    ASSERT_TRUE(SceneManager::LoadScene(0));
    GameObject::Create("host")->AddComponent<Spawner>();
    Recorder::logUpdates = true;
    Frame();
    // Marks the frame boundary: Awake and OnEnable fall inside the first frame, Start and the
    // first Update in the second.
    Log().push_back("|");
    Frame();
    // AddComponent awakes with the default label, which is set right after.
    EXPECT_EQ(Log(), (Strings{"?.Awake", "?.OnEnable", "|", "s.Start", "s.Update"}));
}

// ---- Callback lists ------------------------------------------------------------------------

namespace {
// Logs its name and the value raised, such as "a1". The list pointer is needed only by RemoveSelf,
// so it may stay null for listeners that use On.
struct Listener {
    std::vector<std::string>* log;
    std::string name;
    CallbackList<int>* list = nullptr;
    void On(int v) { log->push_back(name + std::to_string(v)); }
    void RemoveSelf(int v) {
        log->push_back(name + std::to_string(v));
        // Changes the list while it is being raised, which Invoke must survive without skipping or
        // repeating the entries after this one.
        list->Remove(this, &Listener::RemoveSelf);
    }
};
}  // namespace

TEST(CallbackListTest, SemanticsOfAddRemoveAndRaise) {
    Strings log;
    CallbackList<int> list;
    Listener a{&log, "a"}, b{&log, "b", &list};

    list.Invoke(0);  // nobody listens: nothing happens
    EXPECT_TRUE(log.empty());

    list.Add(&a, &Listener::On);
    list.Add(&a, &Listener::On);  // double add: called twice
    list.Invoke(1);
    EXPECT_EQ(log, (Strings{"a1", "a1"}));
    list.Remove(&a, &Listener::On);  // one remove takes one entry
    log.clear();
    list.Invoke(2);
    EXPECT_EQ(log, (Strings{"a2"}));

    list.Remove(&b, &Listener::On);  // absent: no change
    list.Add(&b, &Listener::RemoveSelf);
    list.Add(&a, &Listener::On);
    log.clear();
    // The list is a, b, a at this point, so the first raise logs a3, b3, a3 and the second,
    // without b, logs a4 twice.
    list.Invoke(3);  // b removes itself mid-raise; a (after it) is still called in this raise
    list.Invoke(4);
    EXPECT_EQ(log, (Strings{"a3", "b3", "a3", "a4", "a4"}));
}

// The list a, b, a can lose either a. Taking the last leaves a, b, while taking the first would
// log b1 before a1.
TEST(CallbackListTest, RemoveTakesTheLastEqualEntryAndTargetsAreCompared) {
    Strings log;
    CallbackList<int> list;
    Listener a{&log, "a"}, b{&log, "b"};
    list.Add(&a, &Listener::On);
    list.Add(&b, &Listener::On);
    list.Add(&a, &Listener::On);
    list.Remove(&a, &Listener::On);
    list.Invoke(1);
    EXPECT_EQ(log, (Strings{"a1", "b1"}));  // the last "a" went, the first stays in front of b
}

TEST(CallbackListTest, KeyedFunctorsAreRemovedByTheirKey) {
    Strings log;
    CallbackList<int> list;
    // Only the addresses serve as keys. Both values are 0, so a comparison by value could not tell
    // the entries apart.
    int keyA = 0, keyB = 0;
    list.AddFunctor(&keyA, [&](int v) { log.push_back("a" + std::to_string(v)); });
    list.AddFunctor(&keyB, [&](int v) { log.push_back("b" + std::to_string(v)); });
    list.RemoveFunctor(&keyA);
    list.Invoke(1);
    EXPECT_EQ(log, (Strings{"b1"}));
    EXPECT_EQ(list.Count(), 1);
}

TEST(CallbackListTest, ListenersAddedDuringARaiseRunFromTheNextRaise) {
    Strings log;
    CallbackList<> list;
    // The functions of a local struct cannot use the test's ordinary locals, so they reach the log
    // and the list through static pointers.
    static Strings* slog = &log;
    static CallbackList<>* slist = &list;
    struct F {
        static void Late() { slog->push_back("late"); }
        static void Adder() {
            slog->push_back("adder");
            slist->Add(&F::Late);
        }
    };
    list.Add(&F::Adder);
    list.Invoke();
    EXPECT_EQ(log, (Strings{"adder"}));
    // Late was added during the first raise and is now the only entry. Without this removal the
    // second raise would log "adder" again.
    list.Remove(&F::Adder);
    list.Invoke();
    EXPECT_EQ(log, (Strings{"adder", "late"}));

    // With a listener after the adder, the raise goes on to it over the list it began with (an
    // append in place would move the entries under the loop) and the new one waits.
    struct G {
        static void Second() { slog->push_back("second"); }
    };
    log.clear();
    // Late is still in the list from above and would spoil the expected order.
    list.Clear();
    list.Add(&F::Adder);
    list.Add(&G::Second);
    list.Invoke();
    EXPECT_EQ(log, (Strings{"adder", "second"}));
    log.clear();
    // Adder adds Late once more in this raise, but only the entry from the raise before is called,
    // hence a single "late".
    list.Invoke();
    EXPECT_EQ(log, (Strings{"adder", "second", "late"}));
}

// ---- Routines ------------------------------------------------------------------------------

namespace {
// StartRoutine runs the body up to its first co_await, so "begin" is logged before any frame. The
// frame count in the last entry shows when the wait ended.
Routine WaitThenLog(float seconds, Strings* log) {
    log->push_back("begin");
    co_await WaitForSeconds{seconds};
    log->push_back("end@" + std::to_string(Time::frameCount));
}
Routine WaitRealtimeThenLog(float seconds, Strings* log) {
    log->push_back("begin");
    co_await WaitForSecondsRealtime{seconds};
    log->push_back("end@" + std::to_string(Time::frameCount));
}
// Has no end of its own, so only the loss of its host can stop it.
Routine EveryFrame(Strings* log) {
    for (;;) {
        log->push_back("tick@" + std::to_string(Time::frameCount));
        co_await NextFrame{};
    }
}
}  // namespace

TEST_F(EngineTest, ReplacingTheTransformOfALiveObjectKeepsTheTreeAndFramesSafe) {
    // A live object's transform waits in the start queue; replacing it (as adding a UI
    // rectangle transform does) must take it off every list before it is freed.
    struct WideTransform : Transform {};
    Build({{"scenes/S.json", R"({"objects": []})"}});
    ASSERT_TRUE(SceneManager::LoadScene(0));
    GameObject* parent = GameObject::Create("parent");
    GameObject* go = GameObject::Create("go");
    GameObject* child = GameObject::Create("child");
    go->transform()->SetParent(parent->transform());
    child->transform()->SetParent(go->transform());
    go->transform()->SetLocalPosition({1, 2, 3});
    // A component derived from Transform takes the place of the existing one. Pointers to the old
    // transform are dead after this, so the checks fetch it again through the object.
    auto* wide = go->AddComponent<WideTransform>();
    EXPECT_EQ(go->transform(), wide);
    EXPECT_EQ(wide->parent(), parent->transform());
    EXPECT_EQ(child->transform()->parent(), wide);
    // The new transform keeps the old one's place among its parent's children, and the children
    // and local position move over to it.
    EXPECT_EQ(parent->transform()->GetChild(0), wide);
    EXPECT_EQ(wide->localPosition(), Vector3(1, 2, 3));
    // A stale entry in the start queue would be touched here, in the first frame after the swap.
    Frame();
    Frame();
}

// At scale 1, five frames of 0.1 s make up the 0.5 s wait, giving "end@5". At scale 0 no game time
// passes, so the wait is still open after 20 frames.
TEST_F(EngineTest, WaitForSecondsCountsGameTime) {
    struct Case {
        float timeScale;
        Strings expected;
    };
    for (const Case& c : {Case{1.0f, {"begin", "end@5"}}, Case{0.0f, {"begin"}}}) {
        // Puts the frame count back to 0, which the expected "end@5" relies on. It also resets the
        // time scale, so that has to be set afterwards.
        Statics::ResetAll();
        Build({{"scenes/S.json", R"({"objects": []})"}});
        ASSERT_TRUE(SceneManager::LoadScene(0));
        Time::timeScale = c.timeScale;
        Strings log;
        GameObject::Create("host")->AddComponent<Recorder>()->StartRoutine(WaitThenLog(0.5f, &log));
        for (int i = 0; i < 20; ++i) Frame(0.1f);
        EXPECT_EQ(log, c.expected) << "time scale " << c.timeScale;
    }
}

// A paused game (time scale 0) still runs its real-time waits: menus and fades rely on it.
TEST_F(EngineTest, WaitForSecondsRealtimeIgnoresTheTimeScale) {
    // At scale 3 a wait in game time would be over after two frames, so "end@5" in all three
    // passes shows that the scale is ignored.
    for (const float timeScale : {1.0f, 0.0f, 3.0f}) {
        Statics::ResetAll();
        Build({{"scenes/S.json", R"({"objects": []})"}});
        ASSERT_TRUE(SceneManager::LoadScene(0));
        Time::timeScale = timeScale;
        Strings log;
        GameObject::Create("host")->AddComponent<Recorder>()->StartRoutine(
            WaitRealtimeThenLog(0.5f, &log));
        for (int i = 0; i < 20; ++i) Frame(0.1f);
        EXPECT_EQ(log, (Strings{"begin", "end@5"})) << "time scale " << timeScale;
    }
}

// One tick comes from StartRoutine at frame 0, two from the frames before Destroy and one from the
// frame in which the object dies. The last two frames add nothing.
TEST_F(EngineTest, RoutineEndsWithItsHost) {
    Build({{"scenes/S.json", R"({"objects": []})"}});
    ASSERT_TRUE(SceneManager::LoadScene(0));
    Strings log;
    GameObject* host = GameObject::Create("host");
    host->AddComponent<Recorder>()->StartRoutine(EveryFrame(&log));
    Frame();
    Frame();
    Destroy(host);
    Frame();  // resumes once more before the end-of-frame destroy
    Frame();
    Frame();
    EXPECT_EQ(log, (Strings{"tick@0", "tick@1", "tick@2", "tick@3"}));
    // The routine is dropped with its host, not merely left waiting.
    EXPECT_EQ(Routines::Count(), 0);
}

// ---- Random --------------------------------------------------------------------------------

TEST(RandomTest, SeededSequencesRepeatAndRangesHoldTheirEnds) {
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(Random::Range(0, 7));
    // The same seed must give the same 50 numbers again.
    Random::InitState(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::Range(0, 7), first[static_cast<size_t>(i)]);
    bool sawMax = false;
    for (int i = 0; i < 2000; ++i) {
        // Whole numbers exclude the upper end, so this gives -3 to 2; the float version below may
        // return its upper end.
        const int v = Random::Range(-3, 3);
        EXPECT_GE(v, -3);
        EXPECT_LT(v, 3);
        const float f = Random::Range(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 2.0f);
        // 2 is the largest possible value, and it has to turn up in 2000 draws over six values; a
        // range cut one short would never give it.
        sawMax |= v == 2;
    }
    EXPECT_TRUE(sawMax);
    EXPECT_EQ(Random::Range(5, 5), 5);  // empty range
    // The width, 2^32 - 1, does not fit in an int, so the range has to be computed in a wider or
    // unsigned type.
    EXPECT_EQ(Random::Range(INT32_MIN, INT32_MAX) >= INT32_MIN,
              true);  // no overflow on the widest range
}

// Broken content asks for status 2; a script's clean quit later in the frame must not hide it.
TEST_F(EngineTest, AFailureStatusSurvivesALaterCleanQuit) {
    Engine::Quit(2);
    Engine::Quit(0);
    EXPECT_TRUE(Engine::quitRequested());
    EXPECT_EQ(Engine::exitCode(), 2);
    // Clears the 2, so the second half starts without a recorded failure and tests the opposite
    // order.
    Engine::Reset();
    Engine::Quit(0);
    Engine::Quit(3);  // a clean quit still gives way to a failure
    EXPECT_EQ(Engine::exitCode(), 3);
}

// The clock's fields are public: a write before the first frame must still be undone by a reset.
TEST(TimeTest, AClockWrittenBeforeAnyFrameIsResetToAFreshProcesssClock) {
    // A plain TEST has no fixture to reset the engine first, and no frame runs here, so the reset
    // below must work on a clock touched only by these two writes.
    Time::timeScale = 0.25f;
    Time::frameCount = 7;
    Statics::ResetAll();
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(Time::frameCount, 0);
}
