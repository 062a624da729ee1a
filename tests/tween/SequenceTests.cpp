#include <gtest/gtest.h>

#include <array>

#include "TweenFixture.h"
#include "engine/core/Object.h"

using namespace engine;
using tweentest::TweenTest;

namespace {

struct Value {
    float v = 0;
    int completes = 0;
    Tween Linear(float end, float duration) {
        return Tweens::To([this] { return v; }, [this](float x) { v = x; }, end, duration)
            ->SetEase(Ease::Linear)
            ->OnComplete([this] { ++completes; });
    }
};

}  // namespace

TEST_F(TweenTest, SequenceTimingsWithAppendJoinInsertAndIntervals) {
    std::array<Value, 4> x;  // a, b, c, d
    int done = 0;
    Sequence s = Tweens::Sequence()
                     ->Append(x[0].Linear(1, 1))           // a: 0 .. 1
                     ->Join(x[1].Linear(1, 0.5f))          // b: 0 .. 0.5 (with a)
                     ->Append(x[2].Linear(1, 1))           // c: 1 .. 2
                     ->AppendInterval(0.5f)                // nothing: 2 .. 2.5
                     ->Insert(0.5f, x[3].Linear(1, 0.5f))  // d: 0.5 .. 1
                     ->OnComplete([&] { ++done; });
    EXPECT_DOUBLE_EQ(s.Duration(), 2.5);
    struct Row {
        float a, b, c, d;
        bool active;
    };
    const Row rows[] = {
        {0.25f, 0.5f, 0, 0, true},  // t = 0.25
        {0.5f, 1, 0, 0, true},      // 0.5: d reached but at its start
        {0.75f, 1, 0, 0.5f, true},  // 0.75
        {1, 1, 0, 1, true},         // 1.0: c starts
        {1, 1, 0.25f, 1, true},     // 1.25
        {1, 1, 0.5f, 1, true},     {1, 1, 0.75f, 1, true},
        {1, 1, 1, 1, true},        {1, 1, 1, 1, true},  // 2.25: the interval
        {1, 1, 1, 1, false},                            // 2.5: done
    };
    for (const Row& r : rows) {
        Frames(1);
        SCOPED_TRACE(Time::time);
        EXPECT_NEAR(x[0].v, r.a, 1e-5f);
        EXPECT_NEAR(x[1].v, r.b, 1e-5f);
        EXPECT_NEAR(x[2].v, r.c, 1e-5f);
        EXPECT_NEAR(x[3].v, r.d, 1e-5f);
        EXPECT_EQ(s.IsActive(), r.active);
    }
    EXPECT_EQ(done, 1);
    for (const Value& v : x) EXPECT_EQ(v.completes, 1);  // each part completes as it ends
}

TEST_F(TweenTest, RestartLoopsOfASequenceJumpBackToItsStartValues) {
    // The hand of a drag tutorial: press (turn), drag (move), release (turn back), forever.
    GameObject* hand = GameObject::Create("hand");
    Transform* t = hand->transform();
    Tweens::Sequence()
        ->Append(Tweens::DOLocalRotate(t, {0, 0, -30}, 0.5f)->SetEase(Ease::Linear))
        ->Append(Tweens::DOMove(t, {2, 0, 0}, 1)->SetEase(Ease::Linear))
        ->Append(Tweens::DOLocalRotate(t, {0, 0, 0}, 0.5f)->SetEase(Ease::Linear))
        ->SetLoops(-1, LoopType::Restart)
        ->SetLink(hand);
    const auto z = [&] {
        const float e = t->localEulerAngles().z;
        return e > 180 ? e - 360 : e;
    };
    Frames(2);  // 0.5: pressed
    EXPECT_NEAR(z(), -30, 1e-3f);
    EXPECT_NEAR(t->position().x, 0, 1e-5f);
    Frames(2);  // 1.0: half way
    EXPECT_NEAR(t->position().x, 1, 1e-5f);
    Frames(3);  // 1.75: released half way, at the drag's end
    EXPECT_NEAR(t->position().x, 2, 1e-5f);
    EXPECT_NEAR(z(), -15, 1e-3f);
    Frames(2);  // 2.25: the second loop starts from the first position, pressing again
    EXPECT_NEAR(t->position().x, 0, 1e-5f);
    EXPECT_NEAR(z(), -15, 1e-3f);
    Frames(4);  // 3.25: dragging again
    EXPECT_NEAR(t->position().x, 2 * 0.75f, 1e-5f);
    Destroy(hand);
    Frames(2);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, UnscaledYoyoSequencePulsesAtTimeScaleZeroUntilKilled) {
    GameObject* badge = GameObject::Create("badge");
    Transform* t = badge->transform();
    Sequence s = Tweens::Sequence()
                     ->Join(Tweens::DOScale(t, {1.1f, 1.1f, 1}, 1)
                                ->From({0.9f, 0.9f, 1})
                                ->SetEase(Ease::Linear))
                     ->SetUnscaledTime()
                     ->SetLoops(-1, LoopType::Yoyo);
    EXPECT_NEAR(t->localScale().x, 0.9f, 1e-6f);  // From is applied at once
    Time::timeScale = 0;
    const float expected[] = {0.95f, 1.0f, 1.05f, 1.1f, 1.05f, 1.0f, 0.95f, 0.9f, 0.95f};
    for (float e : expected) {
        Frames(1);
        EXPECT_NEAR(t->localScale().x, e, 1e-5f) << "at " << Time::unscaledTime;
    }
    s.Kill();
    Frames(2);
    EXPECT_NEAR(t->localScale().x, 0.95f, 1e-5f);  // killed where it stood
}

TEST_F(TweenTest, ASequenceOwnsItsParts) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    Tween move = Tweens::DOMove(a->transform(), {4, 0, 0}, 1)->SetEase(Ease::Linear);
    Tween grow = Tweens::DOScale(b->transform(), 3.0f, 1)->SetEase(Ease::Linear);
    int done = 0;
    Sequence s = Tweens::Sequence()->Append(move)->Append(grow)->OnComplete([&] { ++done; });
    move.Kill();  // a part is driven by its sequence, not on its own
    Frames(2);
    EXPECT_NEAR(a->transform()->position().x, 2, 1e-5f);
    EXPECT_TRUE(move.IsActive());
    s.Kill(true);  // to the end of every part, with the completion
    EXPECT_NEAR(a->transform()->position().x, 4, 1e-5f);
    EXPECT_NEAR(b->transform()->localScale().x, 3, 1e-5f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(grow.IsActive());

    // A part whose object dies takes the whole sequence with it.
    Sequence t = Tweens::Sequence()
                     ->Append(Tweens::DOMove(a->transform(), {0, 0, 0}, 1))
                     ->Append(Tweens::DOScale(b->transform(), 1.0f, 1));
    Frames(1);
    DestroyImmediate(b);
    Frames(1);
    EXPECT_TRUE(t.IsActive());  // b's part has not been reached yet
    Frames(4);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}
