/*
 * Runs tweens through whole engine frames and compares values, callbacks and handle states with
 * results worked out by hand. Most tests start tweens on a Probe, step time with Frames in 0.25 s
 * steps and then read what the tween wrote back through its lambdas. Those lambdas hold the
 * addresses of Probes and locals, so these must stay in place for as long as a frame can still run
 * the tween. The handles may be kept longer, and tell through IsActive whether their tween still
 * lives.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../support/AllocationCounter.h"
#include "TweenFixture.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

using namespace engine;
using testsupport::AllocationCounter;
using tweentest::TweenTest;

namespace {

// One float under test, with what its tween reported.
struct Probe {
    float value = 0;
    int completes = 0;
    int updates = 0;
    Tweener<float> tween;

    // Linear easing keeps the expected values simple: To(1, 1) stands at 0.5 after two frames. The
    // callbacks capture this, so a Probe must not be moved or copied while its tween runs.
    // Returning the handle lets a test chain further settings.
    Tweener<float> To(float end, float duration) {
        tween = Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration)
                    ->SetEase(Ease::Linear)
                    ->OnComplete([this] { ++completes; })
                    ->OnUpdate([this] { ++updates; });
        return tween;
    }
};

// The frame count is relative to the previous check, so two checks of 2 frames look at 0.5 s and 1
// s. A count of 0 looks at the state right after the start, before any frame.
struct Check {
    int frames;  // frames of 0.25 s to run before checking
    float value;
    bool active;
    int completes;
};

// start receives a fresh Probe and may set its value before making the tween.
struct SemanticsCase {
    const char* name;
    std::function<void(Probe&)> start;
    std::vector<Check> checks;
};

}  // namespace

TEST_F(TweenTest, SemanticsTable) {
    // Some rows worked out: incremental loops stand at 1 + 0.5 = 1.5 after 6 frames (1.5 s), and
    // three loops end on 3. The endless yoyo is half way back at 1.5 s, and 400 more frames are
    // 100 s, or 50 full round trips, so it reads 0.5 again. With a delay of 0.1 the first 0.25 s
    // frame leaves 0.15 for the tween.
    const std::vector<SemanticsCase> cases = {
        {"plain tween reaches its end and completes once",
         [](Probe& p) { p.To(1, 1); },
         {{2, 0.5f, true, 0}, {2, 1, false, 1}, {4, 1, false, 1}}},
        {"yoyo with 2 loops goes there and back",
         [](Probe& p) { p.To(1, 1)->SetLoops(2, LoopType::Yoyo); },
         {{2, 0.5f, true, 0}, {2, 1, true, 0}, {2, 0.5f, true, 0}, {2, 0, false, 1}}},
        {"restart loops jump back to the start",
         [](Probe& p) { p.To(1, 1)->SetLoops(2, LoopType::Restart); },
         {{3, 0.75f, true, 0}, {2, 0.25f, true, 0}, {3, 1, false, 1}}},
        {"incremental loops add the change each loop",
         [](Probe& p) { p.To(1, 1)->SetLoops(3, LoopType::Incremental); },
         {{6, 1.5f, true, 0}, {6, 3, false, 1}}},
        {"an endless loop never completes",
         [](Probe& p) { p.To(1, 1)->SetLoops(-1, LoopType::Yoyo); },
         {{6, 0.5f, true, 0}, {400, 0.5f, true, 0}}},
        {"From applies its value at once and tweens to the end",
         [](Probe& p) { p.To(1, 1)->From(4); },
         {{0, 4, true, 0}, {2, 2.5f, true, 0}, {2, 1, false, 1}}},
        {"From() jumps to the end value and returns to the current one",
         [](Probe& p) {
             // Set before From(), which takes the current value as the new end: the tween runs
             // from 6 back to 2 and passes 4 half way.
             p.value = 2;
             p.To(6, 1)->From();
         },
         {{0, 6, true, 0}, {2, 4, true, 0}, {2, 2, false, 1}}},
        {"a delay postpones the start and the start value is read after it",
         [](Probe& p) {
             // The second tween brings the value to 0.5 in the first frame. Read after the delay,
             // the start is 0.5, and half way to 1 is 0.75. Had the start been read at creation,
             // the value at that moment would be 0.5.
             p.To(1, 1)->SetDelay(0.5f);
             // Something else moves the value during the delay.
             Tweens::To([&p] { return p.value; }, [&p](float v) { p.value = v; }, 0.5f, 0.25f);
         },
         {{2, 0.5f, true, 0}, {2, 0.75f, true, 0}, {2, 1, false, 1}}},
        {"a delay ending mid-frame carries the rest of that frame into the tween",
         [](Probe& p) { p.To(1, 1)->SetDelay(0.1f); },
         {{1, 0.15f, true, 0}, {3, 0.9f, true, 0}, {1, 1, false, 1}}},
        {"relative end values are offsets from the start",
         [](Probe& p) {
             // The end value 2 is added to the start 3, so the tween ends on 5 and passes 4 half
             // way.
             p.value = 3;
             p.To(2, 1)->SetRelative();
         },
         {{2, 4, true, 0}, {2, 5, false, 1}}},
        {"zero duration completes on the first update",
         [](Probe& p) { p.To(7, 0); },
         {{0, 0, true, 0}, {1, 7, false, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The endless row leaves a tween running whose lambdas point at a Probe that is gone by
        // the next pass. Resetting before any further frame drops it.
        Statics::ResetAll();
        Runtime::AddScene(std::make_unique<Scene>());
        Probe p;
        c.start(p);
        for (const Check& ch : c.checks) {
            Frames(ch.frames);
            EXPECT_NEAR(p.value, ch.value, 1e-5f) << "after " << Time::frameCount << " frames";
            EXPECT_EQ(p.tween.IsActive(), ch.active) << "after " << Time::frameCount << " frames";
            EXPECT_EQ(p.completes, ch.completes);
        }
    }
}

TEST_F(TweenTest, KillStopsWithoutCompletingUnlessAskedAndStaleHandlesAreHarmless) {
    Probe a, b;
    a.To(1, 1);
    b.To(1, 1);
    Frames(2);
    a.tween.Kill();
    // Passing true jumps to the end value and runs the completion callback; the plain Kill above
    // does neither.
    b.tween->Kill(true);
    EXPECT_NEAR(a.value, 0.5f, 1e-6f);
    EXPECT_EQ(a.completes, 0);
    EXPECT_FLOAT_EQ(b.value, 1);  // jumped to the end
    EXPECT_EQ(b.completes, 1);
    // More frames must neither move the killed tweens nor complete b a second time.
    Frames(4);
    EXPECT_NEAR(a.value, 0.5f, 1e-6f);
    EXPECT_EQ(b.completes, 1);

    // The dead cores are recycled for the next tweens; the old handles must not reach them.
    Probe c;
    c.To(1, 1);
    a.tween.Kill();
    // If this reached the tween now running for c, the delay would hold c at 0 instead of 0.5
    // after two frames.
    a.tween.SetDelay(10);
    EXPECT_FALSE(a.tween.IsActive());
    EXPECT_TRUE(c.tween.IsActive());
    Frames(2);
    EXPECT_NEAR(c.value, 0.5f, 1e-6f);
    EXPECT_EQ(Tweens::ActiveCount(), 1);
}

TEST_F(TweenTest, ATweenMadeDuringAFrameStartsCountingInTheNextFrame) {
    // B is made inside A's completion (during the tween update), C during an Update.
    Probe a, b, c;
    a.To(1, 0.5f)->OnComplete([&] {
        // This callback replaces the one set in Probe::To, so it has to count for itself. If both
        // ran, completes would be 2.
        ++a.completes;
        b.To(1, 1);
    });
    struct Maker : Component {
        std::function<void()> fn;
        void Update() override {
            // The exchange empties fn before calling it, so the tween is made once, in the first
            // frame, and later updates do nothing.
            if (fn) std::exchange(fn, nullptr)();
        }
    };
    GameObject::Create("maker")->AddComponent<Maker>()->fn = [&] { c.To(1, 1); };
    Frames(2);  // A completes in frame 2
    EXPECT_EQ(a.completes, 1);
    EXPECT_TRUE(b.tween.IsActive());
    EXPECT_FLOAT_EQ(b.value, 0);
    EXPECT_NEAR(c.value, 0.25f, 1e-6f);  // made in frame 1, advanced in frame 2 only
    Frames(1);
    EXPECT_NEAR(b.value, 0.25f, 1e-6f);
}

TEST_F(TweenTest, CompletionCallbacksMayKillAndCreateTweens) {
    Probe a, victim;
    // Sized up front and never resized, because the running tweens hold the addresses of its
    // elements.
    std::vector<Probe> spawned(3);
    victim.To(1, 4);
    // Each loop lasts one frame, so steps complete in frames 1, 2 and 3, the last loop included,
    // and each starts one spawned tween. The one made in frame 3 runs through frames 4 and 5, so
    // six frames are enough for all.
    a.To(1, 0.25f)->SetLoops(3)->OnStepComplete([&] {
        victim.tween.Kill();
        for (auto& s : spawned)
            if (!s.tween) {
                s.To(1, 0.5f);
                break;
            }
    });
    Frames(6);
    EXPECT_FALSE(victim.tween.IsActive());
    // One frame of a 4 s tween: 0.25 / 4 = 0.0625.
    EXPECT_NEAR(victim.value, 0.0625f, 1e-6f);  // killed after its first frame
    for (const auto& s : spawned) EXPECT_EQ(s.completes, 1);
    EXPECT_EQ(a.completes, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, LinkedAndTransformTweensDieWithTheirObject) {
    GameObject* go = GameObject::Create("bird");
    GameObject* other = GameObject::Create("other");
    Probe linked;
    // This tween only drives a float, so without the link nothing would tie it to the object. The
    // scale tween below needs no link, as it acts on the object's transform.
    linked.To(1, 1)->SetLink(go);
    bool scaleCompleted = false;
    Tween scale =
        Tweens::DOScale(go->transform(), 0.0f, 1)->OnComplete([&] { scaleCompleted = true; });
    Tween otherMove = Tweens::DOMove(other->transform(), {4, 0, 0}, 1);
    Frames(1);
    Destroy(go);
    Frames(1);  // destroyed at the end of this frame
    // Long enough for both tweens to have completed had they survived, and for the 1 s move of the
    // other object to finish normally.
    Frames(4);
    EXPECT_FALSE(linked.tween.IsActive());
    EXPECT_FALSE(scale.IsActive());
    EXPECT_EQ(linked.completes, 0);
    EXPECT_FALSE(scaleCompleted);
    EXPECT_NEAR(other->transform()->position().x, 4, 1e-5f);
    EXPECT_FALSE(otherMove.IsActive());
}

TEST_F(TweenTest, UnscaledTweensRunAtTimeScaleZero) {
    Probe scaled, unscaled;
    scaled.To(1, 1);
    unscaled.To(1, 1)->SetUnscaledTime();
    Time::timeScale = 0;
    Frames(2);
    EXPECT_FLOAT_EQ(scaled.value, 0);
    EXPECT_NEAR(unscaled.value, 0.5f, 1e-6f);
    // At half speed two frames add 0.25 s of scaled time but 0.5 s of unscaled time, which takes
    // the unscaled tween from 0.5 to 1.
    Time::timeScale = 0.5f;
    Frames(2);
    EXPECT_NEAR(scaled.value, 0.25f, 1e-6f);
    EXPECT_FLOAT_EQ(unscaled.value, 1);
}

TEST_F(TweenTest, KillByTargetReachesTransformsObjectsAndTheirSequences) {
    GameObject* hand = GameObject::Create("hand");
    GameObject* bar = GameObject::Create("bar");
    Transform* t = hand->transform();
    Tweens::DOLocalMove(t, {1, 0, 0}, 1)->SetLoops(-1, LoopType::Yoyo);
    Sequence s = Tweens::Sequence()->Append(Tweens::DOLocalRotate(t, {0, 0, 30}, 1))->SetLoops(-1);
    Tween barScale = Tweens::DOScale(bar->transform(), 2.0f, 1);
    // Used only for its address, which serves as the target to kill by.
    int token = 0;
    Probe custom;
    custom.To(1, 1)->SetTarget(&token);
    EXPECT_TRUE(Tweens::IsTweening(t));
    // The rotation is not counted separately: killing by its target takes down the whole sequence,
    // which counts as one.
    EXPECT_EQ(Tweens::Kill(t), 2);  // the move and the sequence holding the rotation
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(Tweens::IsTweening(t));
    EXPECT_EQ(Tweens::Kill(bar), 1);  // by object: every tween of its components
    EXPECT_FALSE(barScale.IsActive());
    EXPECT_EQ(Tweens::Kill(&token, true), 1);
    EXPECT_EQ(custom.completes, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, RotationsTakeTheShortestPathUnlessAskedNotTo) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    // From 350 to 10 the short way is 20 degrees through 0, so a quarter of the time gives 355.
    a->transform()->SetLocalEulerAngles({0, 0, 350});
    Tweens::DOLocalRotate(a->transform(), {0, 0, 10}, 1)->SetEase(Ease::Linear);
    Tweens::DOLocalRotate(b->transform(), {0, 0, 720}, 1, RotateMode::FastBeyond360)
        ->SetEase(Ease::Linear);
    Frames(1);
    EXPECT_NEAR(a->transform()->localEulerAngles().z, 355, 1e-3f);  // through 0, not 180
    EXPECT_NEAR(b->transform()->localEulerAngles().z, 180, 1e-3f);  // a quarter of two turns
    Frames(1);
    // Half way the angle is 0, but rounding may make it read just under 360, so the distance to
    // the nearer of the two is checked.
    const float az = a->transform()->localEulerAngles().z;
    EXPECT_NEAR(std::min(az, 360 - az), 0, 1e-3f);
    Frames(2);
    EXPECT_NEAR(a->transform()->localEulerAngles().z, 10, 1e-3f);
    // Two full turns end on the starting orientation. Comparing rotations avoids depending on
    // whether the Euler angle reads 0 or 360.
    EXPECT_NEAR(Quaternion::Angle(b->transform()->localRotation(), Quaternion::Identity()), 0,
                0.05f);

    // World rotation under a turned parent, started from given angles (applied at once).
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(parent->transform());
    // With the parent at 90, a tween that wrote local angles would leave the child's world angle
    // 90 too high, so both checks below fail unless world space is used.
    parent->transform()->SetLocalEulerAngles({0, 0, 90});
    Tweens::DORotate(child->transform(), {0, 0, 0}, 1)->From({0, 0, 30});
    EXPECT_NEAR(child->transform()->eulerAngles().z, 30, 1e-3f);
    Frames(4);
    EXPECT_NEAR(Quaternion::Angle(child->transform()->rotation(), Quaternion::Identity()), 0,
                0.05f);
}

TEST_F(TweenTest, PunchScaleSwingsPastTheStartAndEndsOnIt) {
    GameObject* go = GameObject::Create("bar");
    go->transform()->SetLocalScale({2, 2, 2});
    Tweens::DOPunchScale(go->transform(), {1, 1, 0}, 1, 4, 0.5f);
    // Both start outside the range the scale can reach, so the first frame replaces them.
    float highest = 0, lowest = 10;
    // 64 steps of 1/64 s add up to exactly 1 s, and are fine enough to catch the peaks that 0.25 s
    // frames would skip.
    for (int i = 0; i < 64; ++i) {
        Engine::RunFrame(1.0f / 64);
        highest = std::max(highest, go->transform()->localScale().x);
        lowest = std::min(lowest, go->transform()->localScale().x);
        // The punch has no z part, so z must not move.
        EXPECT_FLOAT_EQ(go->transform()->localScale().z, 2);
    }
    EXPECT_GT(highest, 2.8f);                 // nearly the full punch on the first swing
    EXPECT_LT(lowest, 1.8f);                  // swings back below the start
    EXPECT_GT(lowest, 2 - 0.5f * 1 - 1e-3f);  // by no more than elasticity x punch
    // Compared exactly, so a leftover from the last swing would fail.
    EXPECT_EQ(go->transform()->localScale(), (Vector3{2, 2, 2}));
}

TEST_F(TweenTest, CounterWritesEachNewNumberWithItsFormatterAndEndsOnTheTarget) {
    std::vector<std::string> written;
    const auto grouped = [](int v) {
        std::string digits = std::to_string(v), out;
        for (size_t i = 0; i < digits.size(); ++i) {
            // A comma goes in wherever the digits still to come are a multiple of three: for 1234
            // that is at i = 1, with three left. Testing i first keeps a comma from leading a
            // number such as 123.
            if (i && (digits.size() - i) % 3 == 0) out += ',';
            out += digits[i];
        }
        return out;
    };
    Tween t = Tweens::Counter(
        1234, 1239, 0.75f, [&](const std::string& s) { written.push_back(s); }, grouped);
    ASSERT_EQ(written, (std::vector<std::string>{"1,234"}));  // shown at once
    Frames(3);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(written.back(), "1,239");
    // A frame that does not change the displayed number must not write it again.
    for (size_t i = 1; i < written.size(); ++i) EXPECT_NE(written[i], written[i - 1]);

    written.clear();
    // Counts down and passes no formatter, so plain digits are expected. The first frame is half
    // way from 9 to 7 and writes 8.
    Tweens::Counter(9, 7, 0.5f, [&](const std::string& s) {
        written.push_back(s);
    })->SetEase(Ease::Linear);
    Frames(2);
    EXPECT_EQ(written, (std::vector<std::string>{"9", "8", "7"}));
}

TEST_F(TweenTest, SteadyUpdatesAllocateNothing) {
    std::vector<float> values(200);
    for (size_t i = 0; i < values.size(); ++i) {
        // The vector is never resized after this, so the pointers held by the tweens stay valid.
        float* v = &values[i];
        Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1)
            ->SetLoops(-1, LoopType::Yoyo);
    }
    GameObject* go = GameObject::Create("pulse");
    Tweens::Sequence()
        ->Append(Tweens::DOScale(go->transform(), 1.2f, 0.5f))
        ->Append(Tweens::DOLocalRotate(go->transform(), {0, 0, 40}, 0.5f))
        ->SetLoops(-1, LoopType::Restart);
    Frames(2);  // first updates capture start values
    // Read after all setup, so only the frames that follow are measured.
    const long before = AllocationCounter::count;
    // 5 s of frames takes the 1 s loops through several ends, so turning round and restarting must
    // not allocate either.
    Frames(50, 0.1f);
    EXPECT_EQ(AllocationCounter::count, before);
}
