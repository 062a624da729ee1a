// Slider ranges and notifications, toggles, and the UI tweens on the real frame loop.
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "engine/ui/UiTweens.h"

namespace uitest {
namespace {

// Fixture with a 600 x 60 slider in the middle of the canvas, so its track runs from x = 240 to x
// = 840 in the pointer tests. Each notification is appended to changes, which lets a test check
// both the values and how many calls were made.
class SliderTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
        slider = Element<Slider>(canvas->transform(), "Slider", {0, 0}, {600, 60});
        slider->gameObject()->AddComponent<Image>();
        // Track = the slider itself; fill and handle inside it.
        auto* fillArea = slider->transform();
        fill = Element(fillArea, "Fill", {0, 0}, {0, 0});
        // Anchors that span the parent, with a size of zero, leave the fill exactly as large as
        // its anchor rectangle. The slider can then size it by moving the anchors alone.
        fill->rectTransform()->SetAnchors({0, 0}, {1, 1});
        handle = Element(fillArea, "Handle", {0, 0}, {60, 60});
        slider->fillRect = fill->rectTransform();
        slider->handleRect = handle->rectTransform();
        slider->onValueChanged.AddFunctor(this, [this](float v) { changes.push_back(v); });
    }
    Canvas* canvas = nullptr;
    Slider* slider = nullptr;
    Image* fill = nullptr;
    Image* handle = nullptr;
    std::vector<float> changes;
};

TEST_F(SliderTest, ValueIsClampedAndNotifiedOncePerChange) {
    slider->SetMaxValue(10);
    struct Step {
        float set;
        float expected;
    };
    // The five sets give four notifications: the second 4 changes nothing, while 12 and -3 are
    // reported as the clamped 10 and 0.
    const Step steps[] = {{4, 4}, {4, 4}, {12, 10}, {-3, 0}, {2.5f, 2.5f}};
    for (const Step& s : steps) {
        slider->SetValue(s.set);
        EXPECT_FLOAT_EQ(slider->value(), s.expected) << s.set;
    }
    EXPECT_EQ(changes, (std::vector<float>{4, 10, 0, 2.5f}));
    // The silent setter moves the value but leaves the count at four. It also puts the value at 7,
    // above the maximum of 5 set next.
    slider->SetValueWithoutNotify(7);
    EXPECT_FLOAT_EQ(slider->value(), 7);
    EXPECT_EQ(changes.size(), 4u);
    // A smaller maximum pulls the value in, and says so.
    slider->SetMaxValue(5);
    EXPECT_FLOAT_EQ(slider->value(), 5);
    EXPECT_FLOAT_EQ(changes.back(), 5);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 1);
    slider->SetMinValue(5);  // empty range: normalised value 0, no division by zero
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0);
}

TEST_F(SliderTest, WholeNumbersRoundHalvesToEven) {
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    // The two exact halves tell the rounding rules apart: 2.5 goes down to 2 and 3.5 up to 4,
    // where rounding halves up would give 3 and 4.
    const float in[] = {2.4f, 2.5f, 3.5f, 3.6f, 9.9f};
    const float out[] = {2, 2, 4, 4, 10};
    for (int i = 0; i < 5; ++i) {
        slider->SetValue(in[i]);
        EXPECT_FLOAT_EQ(slider->value(), out[i]) << in[i];
    }
    // With rounding off again, a fraction set afterwards is kept as it is.
    slider->SetWholeNumbers(false);
    slider->SetValue(2.25f);
    EXPECT_FLOAT_EQ(slider->value(), 2.25f);
}

TEST_F(SliderTest, FillAndHandleFollowTheValue) {
    // No range is set here, so the test relies on the slider's default, in which 0.25 is a quarter
    // of the way along.
    slider->SetValue(0.25f);
    EXPECT_EQ(fill->rectTransform()->anchorMax(), Vector2(0.25f, 1));
    Vector3 w[4];
    fill->rectTransform()->GetWorldCorners(w);
    EXPECT_NEAR(w[2].x - w[0].x, 150, 1e-3f);  // a quarter of 600
    EXPECT_NEAR(handle->rectTransform()->position().x, 540 - 300 + 150, 1e-3f);
    // The direction is a plain field, and the layout is checked after the next SetValue. Filling
    // from the right, 0.75 covers the span from 0.25 to 1, so the lower anchor is the one that
    // moves.
    slider->direction = SliderDirection::RightToLeft;
    slider->SetValue(0.75f);
    EXPECT_EQ(fill->rectTransform()->anchorMin(), Vector2(0.25f, 0));
}

TEST_F(SliderTest, PressingAndDraggingSetTheValue) {
    MakeEventSystem();
    slider->SetMaxValue(100);
    slider->SetWholeNumbers(true);
    // The press lands at x = 300, which is 60 of 600 pixels from the left end, so 10 on a range of
    // 100.
    Press({540 - 300 + 60, 960});  // 10% along
    EXPECT_FLOAT_EQ(slider->value(), 10);
    Hold({540 + 150, 960});  // 75%
    EXPECT_FLOAT_EQ(slider->value(), 75);
    Hold({2000, 1200});  // far off to the right and up: clamped to the end
    EXPECT_FLOAT_EQ(slider->value(), 100);
    Release({2000, 1200});
    // This point is the left end of the track and would give 0 if the slider still followed the
    // pointer after the release.
    Hold({540 - 300, 960});  // no press: nothing moves
    EXPECT_FLOAT_EQ(slider->value(), 100);
    // A press at the centre would set 50, so a value that stays at 100 shows the press was
    // ignored.
    slider->SetInteractable(false);
    Press({540, 960});
    EXPECT_FLOAT_EQ(slider->value(), 100);
}

TEST_F(UiTest, ToggleNotifiesOncePerChangeAndNotWithoutNotify) {
    MakeEventSystem();
    Canvas* canvas = MakeCanvas();
    auto* toggle = Element<Toggle>(canvas->transform(), "Toggle", {0, 0}, {200, 100});
    toggle->gameObject()->AddComponent<Image>();
    Image* knob = Element(toggle->transform(), "Knob", {0, 0}, {80, 80});
    // The knob covers the centre, where the click lands. Taking it out of raycasts leaves the
    // toggle's own image as the target.
    knob->raycastTarget = false;
    toggle->graphic = knob;
    std::vector<bool> seen;
    toggle->onValueChanged.AddFunctor(this, [&](bool on) { seen.push_back(on); });

    EXPECT_TRUE(toggle->isOn());
    toggle->SetIsOn(true);  // no change, no call
    toggle->SetIsOn(false);
    // This turns the toggle back on without a record, so the later click goes from on to off and
    // adds a second false.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(seen, std::vector<bool>{false});
    Press({540, 960});
    Release({540, 960});  // a click flips it
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(seen, (std::vector<bool>{false, false}));
    EXPECT_FLOAT_EQ(knob->fadeAlpha(), 0);
    toggle->SetIsOn(true);
    EXPECT_FLOAT_EQ(knob->fadeAlpha(), 1);
}

TEST_F(UiTest, UiTweensDriveWidgetsAndDieWithThem) {
    Canvas* canvas = MakeCanvas();
    Image* ring = Element(canvas->transform(), "Ring", {0, 0}, {200, 200});
    ring->type = ImageType::Filled;
    ring->SetFillAmount(0);
    auto* slider = Element<Slider>(canvas->transform(), "Bar", {0, 0}, {400, 40});
    slider->SetMaxValue(10);
    std::vector<float> notified;
    slider->onValueChanged.AddFunctor(this, [&](float v) { notified.push_back(v); });
    Text* coins = Element<Text>(canvas->transform(), "Coins", {0, 300}, {400, 80});
    Locale::SetCurrent(Locale::FromName("en_US"));

    DOFillAmount(ring, 1, 0.5f)->SetEase(Ease::Linear);
    DOValue(slider, 20, 0.5f)->SetEase(Ease::Linear);  // beyond the maximum: clamped
    DOAnchorPos(ring->rectTransform(), {100, 50}, 0.5f)->SetEase(Ease::Linear);
    DOCounter(coins, 1234, 1239, 0.5f);
    EXPECT_EQ(coins->text(), "1,234");                         // the first value is written at once
    for (int i = 0; i < 16; ++i) Engine::RunFrame(1.0f / 60);  // a little past halfway
    EXPECT_NEAR(ring->fillAmount(), 16.0f / 30, 0.04f);
    EXPECT_NEAR(ring->rectTransform()->anchoredPosition().x, 100 * 16.0f / 30, 4);
    for (int i = 0; i < 20; ++i) Engine::RunFrame(1.0f / 60);
    EXPECT_FLOAT_EQ(ring->fillAmount(), 1);
    EXPECT_FLOAT_EQ(slider->value(), 10);
    // One notification per frame that moved the value, rising to the maximum and no further.
    ASSERT_GT(notified.size(), 2u);
    for (size_t i = 1; i < notified.size(); ++i) EXPECT_GT(notified[i], notified[i - 1]) << i;
    EXPECT_FLOAT_EQ(notified.back(), 10);
    EXPECT_EQ(coins->text(), "1,239");
    EXPECT_EQ(ring->rectTransform()->anchoredPosition(), Vector2(100, 50));

    // Destroyed mid-tween (at the end of this frame): the tween stops writing to it. The scene
    // keeps a destroyed object's memory, so its last value can still be read.
    DOFillAmount(ring, 0, 1)->SetEase(Ease::Linear);
    Destroy(ring->gameObject());
    Engine::RunFrame(1.0f / 60);
    const float left = ring->fillAmount();
    EXPECT_LT(left, 1);
    for (int i = 0; i < 5; ++i) Engine::RunFrame(1.0f / 60);
    EXPECT_EQ(ring->fillAmount(), left);
    EXPECT_FALSE(Tweens::IsTweening(ring));
}

}  // namespace
}  // namespace uitest
