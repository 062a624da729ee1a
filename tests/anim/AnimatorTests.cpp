/*
 * Runs small animator controllers through Engine::RunFrame and checks which state is current, how
 * far its clip has run and what pose the objects hold. Controllers come from a scene file, from
 * JSON text written to a scratch folder, or from structs filled in code. Parameters are set
 * between frames, so a change shows in the state and pose only after the next RunFrame. Scenes,
 * assets and time are global state, which is why the fixture resets the statics around each test.
 * Other cases check the messages for broken controller files and that a warmed-up animator makes
 * no heap allocations.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../support/AllocationCounter.h"
#include "engine/anim/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "tests/support/ContentRoot.h"

using namespace engine;

namespace {

const std::string ContentDir = std::string(TW_SOURCE_DIR) + "/tests/anim/content";

class AnimatorTest : public ::testing::Test {
protected:
    // The reset comes first so that a test does not start with what an earlier one left in the
    // statics. The registration outlasts a later ResetAll: the transition test resets for each
    // case and goes on loading controllers without registering again.
    void SetUp() override {
        Statics::ResetAll();
        RegisterAnimTypes();
    }
    // The engine's state is reset before the folder goes, so scenes and controllers loaded from it
    // are dropped first. Remove also runs for tests that never created a folder.
    void TearDown() override {
        Statics::ResetAll();
        _scratch.Remove();
    }

    // 0.25 s steps are exact in binary, so clip keys land on frames without rounding.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::RunFrame(0.25f);
    }

    // A content folder of its own for controllers written by the test.
    std::string Scratch() {
        // Created on first use; an empty path means not yet. Later calls in the same test return
        // the same folder, so files written earlier stay beside new ones.
        if (_scratch.path().empty()) _scratch.Create("tw_anim");
        return _scratch.str();
    }
    // Scratch() is called for its side effect, as the folder must exist before anything is
    // written. The result is the path to hand to AssetDatabase::Load, and load errors begin with
    // it.
    std::string Write(const std::string& path, const std::string& text) {
        Scratch();
        return _scratch.Write(path, text);
    }

    // An object with an Animator playing `controllerText`, in a fresh scene.
    Animator* Play(const std::string& controllerText) {
        // The scene must be there before GameObject::Create, which takes no scene argument. The
        // returned Animator belongs to its object, so callers must not delete it or use it after a
        // ResetAll.
        Runtime::AddScene(std::make_unique<Scene>("scenes/Test.json"));
        auto* c = AssetDatabase::Load<AnimatorController>(Write("c.json", controllerText));
        auto* a = GameObject::Create("Thing")->AddComponent<Animator>();
        a->runtimeAnimatorController = c;
        return a;
    }

private:
    testsupport::ContentRoot _scratch;
};

// A tilt of -10 degrees reads back as 350, and 350 - 360 gives -10 again. Exactly 180 stays 180.
float Near(float degrees) {  // Euler angles read back in [0, 360); compare in (-180, 180]
    return degrees > 180 ? degrees - 360 : degrees;
}

// States A, B, C: each a 1 s clip (loops unless named in `once`), with `transitions` and the
// parameters p (default false) and q (default true).
std::string Machine(const std::string& transitions, const std::string& once = "") {
    // A comes first in the list and is the state the machine starts in. As the clips last 1 s,
    // normalized time equals the seconds spent in a state: three frames give 0.75.
    std::string states;
    for (const char* s : {"A", "B", "C"}) {
        if (!states.empty()) states += ",";
        // A substring search, so `once` is simply the letters run together: "A" makes A a
        // one-shot, "AC" would do the same for A and C, and the empty default leaves all three
        // looping.
        const bool loop = once.find(s) == std::string::npos;
        states += std::string(R"({"name": ")") + s + R"(", "clip": {"loop": )" +
                  (loop ? "true" : "false") +
                  R"(, "curves": [{"property": "localPosition.x",
                     "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}]}})";
    }
    return R"({"type": "AnimatorController",
               "parameters": [{"name": "p"}, {"name": "q", "default": true}],
               "states": [)" +
           states + R"(], "transitions": [)" + transitions + "]}";
}

}  // namespace

// The steps build on each other: state, clip time and parameters carry over from one block to the
// next, so adding or removing a frame shifts the values expected further down.
TEST_F(AnimatorTest, ABirdControllerFromItsFilePlaysIdleSoftMatchAndLevelComplete) {
    AssetDatabase::SetRoot(ContentDir);
    SceneManager::SetBuildList({"scenes/Bird.json"});
    ASSERT_TRUE(SceneManager::LoadScene(0));
    Animator* animator = FindFirst<Animator>();
    ASSERT_NE(animator, nullptr);
    GameObject* bird = animator->gameObject();
    Transform* body = bird->transform()->Find("Body");
    ASSERT_NE(body, nullptr);
    const auto y = [&] { return body->localPosition().y; };
    const auto z = [&] { return Near(body->localEulerAngles().z); };

    // A hash and its name address the same parameter: IsCompleted is set through the hash here and
    // cleared through the string further down.
    static const int32_t IsCompleted = Animator::StringToHash("IsCompleted");
    static const int32_t LevelCompleted = Animator::StringToHash("LevelCompleted");
    EXPECT_FALSE(animator->GetBool(IsCompleted));
    EXPECT_TRUE(animator->IsInState("Idle"));

    // Idle bobs the body on a 1 s loop: flat keys make the halfway point the midpoint.
    Frames(1);
    EXPECT_FLOAT_EQ(y(), 0.125f);
    Frames(1);
    EXPECT_FLOAT_EQ(y(), 0.25f);
    Frames(2);
    EXPECT_FLOAT_EQ(y(), 0.0f);
    // Normalized time counts on through the loop. After four frames it is 1.0, not 0, while the
    // pose has already wrapped to the start of the clip.
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 1.0f);

    // Soft match: a 0.5 s cross-fade into the wiggle. Idle's height blends towards the rest
    // height (the wiggle leaves it alone), the tilt from rest towards the wiggle.
    animator->SetBool(IsCompleted, true);
    EXPECT_TRUE(animator->GetBool(IsCompleted));
    Frames(1);
    EXPECT_TRUE(animator->IsInTransition());
    // The frame that starts the fade gives the new state no weight yet. Idle moves on to 1.25 s,
    // which wraps to 0.25 s and height 0.125, and the tilt is still at rest.
    EXPECT_FLOAT_EQ(y(), 0.125f);
    EXPECT_NEAR(z(), 0, 1e-4f);
    Frames(1);
    // One frame into the fade the weight is 0.25 / 0.5 = 0.5. Idle at 1.5 s gives 0.25 and the
    // rest height is 0.5, so y is 0.375. The wiggle's tilt at 0.25 s is halved in the same way, to
    // 5.
    EXPECT_FLOAT_EQ(y(), (0.25f + 0.5f) / 2);
    EXPECT_NEAR(z(), 5, 1e-3f);
    Frames(1);
    // The fade's 0.5 s are over, and the wiggle ran during them: its clip now stands at 0.5 s, not
    // at 0, with its full tilt of -10.
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_TRUE(animator->IsInState("SoftMatched"));
    EXPECT_FLOAT_EQ(y(), 0.5f);
    EXPECT_NEAR(z(), -10, 1e-3f);

    // Unmatched: straight back to idle from its start, tilt at rest.
    animator->SetBool("IsCompleted", false);
    Frames(1);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_FLOAT_EQ(y(), 0.0f);
    EXPECT_NEAR(z(), 0, 1e-4f);

    // Level complete from any state: a one-shot hop that holds its last pose.
    animator->SetBool(LevelCompleted, true);
    Frames(1);
    EXPECT_TRUE(animator->IsInState("LevelCompleted"));
    Frames(2);
    EXPECT_FLOAT_EQ(y(), 1.0f);
    Frames(6);
    EXPECT_TRUE(animator->IsInState("LevelCompleted"));  // never restarted by its own trigger
    // Eight frames after entry are 2 s. The time runs on past the end of the one-shot while the
    // pose stays at the last key.
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 2.0f);
    EXPECT_FLOAT_EQ(y(), 0.5f);
    EXPECT_FLOAT_EQ(body->localScale().x, 1.5f);
    EXPECT_FLOAT_EQ(body->localScale().y, 1.0f);  // not animated: untouched
    // The curves move the Body child, so the bird's own transform must keep the position it had
    // from the scene.
    EXPECT_EQ(bird->transform()->localPosition(), Vector3(3, 0, 2));
    animator->SetBool(IsCompleted, true);  // no way out of the end state
    Frames(2);
    EXPECT_TRUE(animator->IsInState("LevelCompleted"));

    // The animated child goes away: the animator keeps running without touching it.
    DestroyImmediate(body->gameObject());
    // Clearing the flag that led into the end state must not lead out of it either. `body` is gone
    // by now, and so is what the lambdas y and z read, so neither may be called from here on.
    animator->SetBool(LevelCompleted, false);
    Frames(2);
    EXPECT_TRUE(animator->IsInState("LevelCompleted"));
}

TEST_F(AnimatorTest, TransitionsFollowTheirConditionsAndExitTimes) {
    // Steps of one case run in order on the same animator, so state, time and parameters carry
    // over from step to step.
    struct Step {
        const char* set;  // parameter to set before the frames, or nullptr
        bool value;
        int frames;         // of 0.25 s
        const char* state;  // expected afterwards
        float normalized;   // expected normalized time, < 0 = not checked
    };
    struct Case {
        const char* name;
        std::string controller;
        std::vector<Step> steps;
    };
    // The current state's time advances before its transitions are checked, and a state just
    // entered stands at 0. The one-shot A at 0.75 reaches 1.0 in the next frame, meets the default
    // exit time, and the frame ends in B at 0. During a fade the outgoing state is still the
    // current one: with a duration of 0.5 the first frame starts the fade, the second leaves A at
    // 0.5, and the third ends the fade and goes straight on to C.
    const std::vector<Case> cases = {
        {"every condition must hold",
         Machine(R"({"from": "A", "to": "B", "conditions": [{"parameter": "p"},
                                                           {"parameter": "q", "value": false}]})"),
         {{"p", true, 2, "A", 0.5f}, {"q", false, 1, "B", 0}, {"p", false, 1, "B", 0.25f}}},
        {"an exit time alone waits for the end of a one-shot",
         Machine(R"({"from": "A", "to": "B", "hasExitTime": true})", "A"),
         {{nullptr, false, 3, "A", 0.75f}, {nullptr, false, 1, "B", 0}}},
        {"an exit time with a condition needs both",
         Machine(R"({"from": "A", "to": "B", "hasExitTime": true, "exitTime": 1.5,
                     "conditions": [{"parameter": "p"}]})"),
         {{nullptr, false, 7, "A", 1.75f}, {"p", true, 1, "B", 0}}},
        {"the first matching transition wins; any state does not restart its target",
         Machine(R"({"from": "*", "to": "C", "conditions": [{"parameter": "p"}]},
                    {"from": "A", "to": "B", "conditions": [{"parameter": "p"}]})"),
         {{"p", true, 1, "C", 0}, {nullptr, false, 3, "C", 0.75f}}},
        {"one transition per frame along a chain",
         Machine(R"({"from": "A", "to": "B", "conditions": [{"parameter": "p"}]},
                    {"from": "B", "to": "C", "conditions": [{"parameter": "p"}]})"),
         {{"p", true, 1, "B", 0}, {nullptr, false, 1, "C", 0}}},
        {"a fade finishes before the next transition is looked at",
         Machine(R"({"from": "A", "to": "B", "duration": 0.5, "conditions": [{"parameter": "p"}]},
                    {"from": "B", "to": "C", "conditions": [{"parameter": "p"}]})"),
         {{"p", true, 2, "A", 0.5f}, {nullptr, false, 1, "C", 0}}},
        {"an unknown parameter changes nothing",
         Machine(R"({"from": "A", "to": "B", "conditions": [{"parameter": "p"}]})"),
         {{"P", true, 2, "A", 0.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one c.json and one scene path, so what the previous case loaded has to
        // go before the next is played. This also ends the previous case's Animator.
        Statics::ResetAll();
        Animator* a = Play(c.controller);
        for (const Step& s : c.steps) {
            if (s.set) a->SetBool(s.set, s.value);
            Frames(s.frames);
            EXPECT_EQ(a->currentStateName(), s.state);
            if (s.normalized >= 0) {
                EXPECT_FLOAT_EQ(a->normalizedTime(), s.normalized);
            }
        }
        // Parameter names are case-sensitive: the machines declare "p", not "P". Setting an
        // unknown name must not create it, and reading one gives false.
        EXPECT_FALSE(a->HasParameter(Animator::StringToHash("P")));
        EXPECT_FALSE(a->GetBool("P"));
    }
}

TEST_F(AnimatorTest, AOneShotHoldsItsEndALoopWrapsAndSpeedsMultiply) {
    // Built in code: a straight line from 0 to 1 over one second in each state.
    AnimatorController c;
    for (const char* name : {"Once", "Loop"}) {
        AnimatorState s;
        s.name = name;
        // The conversion to std::string makes this compare text; two plain char pointers would be
        // compared by address.
        s.clip.loop = std::string(name) == "Loop";
        // The empty path stands for the Animator's own object, whose x position the checks below
        // read.
        s.clip.curves.push_back(
            {"", AnimatedProperty::LocalPositionX, AnimationCurve::Linear(0, 0, 1, 1)});
        // A path that names no object is reported once and leaves the other curves playing.
        s.clip.curves.push_back(
            {"Wing/Tip", AnimatedProperty::LocalScaleY, AnimationCurve::Linear(0, 0, 1, 1)});
        c.states.push_back(s);
    }
    c.parameters.push_back({"loop", false});
    c.transitions.push_back({"Once", "Loop", {{"loop", true}}, false, 1, 0});
    // Called by hand, after all the lists are filled, because this controller does not come
    // through AssetDatabase.
    c.OnLoaded();

    Runtime::AddScene(std::make_unique<Scene>("scenes/Test.json"));
    Transform* t = GameObject::Create("Thing")->transform();
    auto* a = t->gameObject()->AddComponent<Animator>();
    // The pointer is to a local, so frames may run only while `c` is in scope.
    a->runtimeAnimatorController = &c;
    Frames(5);
    EXPECT_FLOAT_EQ(t->localPosition().x, 1.0f);  // held at its end
    EXPECT_FLOAT_EQ(a->normalizedTime(), 1.25f);
    a->SetBool("loop", true);
    Frames(1);
    EXPECT_TRUE(a->IsInState("Loop"));
    Frames(5);
    EXPECT_FLOAT_EQ(t->localPosition().x, 0.25f);  // wrapped round
    // The loop stands at 1.25 s. At speed 2 one frame adds 0.5 s, giving 1.75 and so x = 0.75.
    a->speed = 2;
    Frames(1);
    EXPECT_FLOAT_EQ(t->localPosition().x, 0.75f);
    // With timeScale at 0 only unscaled time moves. One frame adds 0.25 s to reach 2.0, which
    // wraps to exactly 0; on scaled time x would have stayed at 0.75.
    a->updateMode = AnimatorUpdateMode::UnscaledTime;
    a->speed = 1;
    Time::timeScale = 0;
    Frames(1);
    EXPECT_FLOAT_EQ(t->localPosition().x, 0.0f);
    Time::timeScale = 1;
}

TEST_F(AnimatorTest, BrokenControllerFilesGiveOneErrorNamingFileAndField) {
    const std::string good =
        Machine(R"({"from": "A", "to": "B", "conditions": [{"parameter": "p"}]})");
    // Replaces the first occurrence only, which fixes the index in the expected message: changing
    // "loop" hits state A, hence states[0]. If the text is not found, the check names it and
    // replace() then throws, so a change to Machine's wording cannot go unnoticed.
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    struct Case {
        std::string text;
        std::string fragment;  // expected after the file name
    };
    // Each text differs from a valid controller in one place. Equal key times count as not
    // ascending, and "transitons" is misspelt on purpose. The first entry must stay first, because
    // the scene below refers to it as broken0.json.
    const std::vector<Case> cases = {
        {with(R"("to": "B")", R"("to": "Jump")"), R"(transitions[0].to: unknown state "Jump")"},
        {with(R"("parameter": "p")", R"("parameter": "x")"),
         R"(transitions[0].conditions[0].parameter: unknown parameter "x")"},
        {with(R"({"from": "A", "to": "B", "conditions": [{"parameter": "p"}]})",
              R"({"from": "A", "to": "B"})"),
         "transitions[0]: a transition needs a condition or an exit time"},
        {with(R"("from": "A")", R"("from": "")"), "transitions[0].from: a transition needs a from"},
        {with(R"({"time": 1, "value": 1})", R"({"time": 0, "value": 1})"),
         "states[0].clip.curves[0].keys[1].time: keys must be listed in ascending time"},
        {with(R"("localPosition.x")", R"("position.x")"),
         R"(states[0].clip.curves[0].property: unknown value "position.x")"},
        {with(R"("loop": true)", R"("loop": "yes")"),
         "states[0].clip.loop: expected true or false, got a string"},
        {with(R"("name": "B")", R"("name": "A")"),
         R"(states[1].name: state "A" is declared twice)"},
        {with(R"({"name": "q", "default": true})", R"({"name": "p"})"),
         R"(parameters[1].name: parameter "p" is declared twice)"},
        {with(R"("transitions")", R"("transitons")"),
         "AnimatorController.transitons: unknown field"},
        {R"({"type": "AnimatorController", "states": []})",
         "states: a controller needs at least one state"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].fragment);
        const std::string path = Write("broken" + std::to_string(i) + ".json", cases[i].text);
        try {
            AssetDatabase::Load(path);
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            const std::string m = e.what();
            // rfind with position 0 can match only at the start, so this tests that the message
            // begins with the path.
            EXPECT_EQ(m.rfind(path + ": ", 0), 0u) << m;
            EXPECT_NE(m.find(cases[i].fragment), std::string::npos) << m;
        }
    }

    // Through a scene: the scene's message leads to the object, the field and the controller.
    Write("scenes/S.json", R"({"objects": [{"id": 1, "name": "Bird", "components": [
        {"type": "Animator", "runtimeAnimatorController": "broken0.json"}]}]})");
    // The handler lambda captures nothing, so it can reach this string only because it is static.
    // It is cleared because a static keeps its value if the test is repeated in one process.
    static std::string reported;
    reported.clear();
    SceneManager::SetErrorHandler([](const std::string& m) { reported = m; });
    SceneManager::SetBuildList({"scenes/S.json"});
    // Unlike AssetDatabase::Load, a failing scene load does not throw to the caller: it returns
    // false and passes the message to the handler.
    EXPECT_FALSE(SceneManager::LoadScene(0));
    EXPECT_NE(reported.find("scenes/S.json"), std::string::npos) << reported;
    EXPECT_NE(reported.find("Animator.runtimeAnimatorController"), std::string::npos) << reported;
    EXPECT_NE(reported.find(R"(broken0.json: AnimatorController.transitions[0].to)"),
              std::string::npos)
        << reported;
}

TEST_F(AnimatorTest, SteadyUpdatesAllocateNothing) {
    AssetDatabase::SetRoot(ContentDir);
    SceneManager::SetBuildList({"scenes/Bird.json"});
    ASSERT_TRUE(SceneManager::LoadScene(0));
    Animator* a = FindFirst<Animator>();
    ASSERT_NE(a, nullptr);
    // Warm-up frames, so that what is set up once at the start is not counted.
    Frames(2);
    const long before = testsupport::AllocationCounter::count;
    for (int i = 0; i < 40; ++i) {
        // Eight frames make a round: four with the flag set, enough to start and finish the 0.5 s
        // fade, then four after the cut back to idle. Forty frames repeat that five times, so an
        // allocation on either path shows in the count.
        a->SetBool("IsCompleted", i % 8 < 4);  // fades in, cuts back out
        Frames(1);
    }
    a->SetBool("LevelCompleted", true);
    Frames(4);
    EXPECT_EQ(testsupport::AllocationCounter::count, before);
    EXPECT_TRUE(a->IsInState("LevelCompleted"));
}
