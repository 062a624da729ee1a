// The settings panel's two controls on a real scene file, a real SQLite store and the real tween
// stage: the vibration switch and the volume slider apply the stored choice and keep each change.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/flow/HapticManager.h"
#include "game/settings/HapticToggler.h"
#include "game/settings/VolumeSliderPresenter.h"
#include "tests/game/LoopFixture.h"

using namespace engine;
using looptest::LoopTest;
using Tintwell::Managers::HapticManager;
using Tintwell::UI::HapticToggler;
using Tintwell::UI::VolumeSliderPresenter;

namespace {

// A settings panel as a designer would author it: the switch's knob slides between x = 40 (on)
// and x = -40 (off) in 0.2 s; the volume slider runs from 0 to 1.
constexpr const char* SettingsScene = R"({"objects": [
  {"id": 1, "name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}]},
  {"id": 2, "name": "HapticSwitch", "parent": 1, "transform": {"type": "RectTransform"},
   "components": [{"type": "Image", "shape": "RoundedRectangle"},
                  {"type": "Toggle", "isOn": true},
                  {"type": "HapticToggler", "handle": {"id": 3, "component": "RectTransform"},
                   "toggleBackgroundImage": {"id": 2, "component": "Image"},
                   "handleOnPosition": 40, "handleOffPosition": -40, "duration": 0.2,
                   "onColor": "#3CC864"}]},
  {"id": 3, "name": "Knob", "parent": 2, "transform": {"type": "RectTransform", "anchoredPosition": [0, 5]},
   "components": [{"type": "Image", "shape": "Circle"}]},
  {"id": 4, "name": "Volume", "parent": 1, "transform": {"type": "RectTransform"},
   "components": [{"type": "Slider", "minValue": 0, "maxValue": 1},
                  {"type": "VolumeSliderPresenter", "slider": {"id": 4, "component": "Slider"}}]}
]})";

class Settings : public LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        Write("build.json", R"({"scenes": ["scenes/Settings.json"]})");
        Write("scenes/Settings.json", SettingsScene);
    }
    void Open() {
        std::string error;
        ASSERT_TRUE(SceneManager::LoadBuildList(root.string(), &error)) << error;
        ASSERT_TRUE(SceneManager::LoadScene(0));
        Frame();
        toggle = FindByName<Toggle>("HapticSwitch");
        track = FindByName<Image>("HapticSwitch");
        knob = FindByName<RectTransform>("Knob");
        slider = FindByName<Slider>("Volume");
        ASSERT_TRUE(toggle && track && knob && slider);
    }
    template <class T>
    static T* FindByName(const char* name) {
        for (auto* t : engine::FindAll<T>(true))
            if (t->gameObject()->name() == name) return t;
        return nullptr;
    }

    Toggle* toggle = nullptr;
    Image* track = nullptr;
    RectTransform* knob = nullptr;
    Slider* slider = nullptr;
};

bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f &&
           std::abs(a.b - b.b) < 1e-3f && std::abs(a.a - b.a) < 1e-3f;
}

}  // namespace

TEST_F(Settings, SwitchStartsFromTheStoreAndKeepsEveryChange) {
    const Color onColor = Color(0x3C / 255.0f, 0xC8 / 255.0f, 0x64 / 255.0f, 1);
    struct Case {
        const char* what;
        bool stored;  // a value in the store before the panel opens
        int storedValue;
        bool expectOn;
    };
    const Case cases[] = {
        {"fresh install starts on", false, 0, true},
        {"stored off", true, 0, false},
        {"only exactly 1 reads as on", true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.stored) Prefs::SetInt(HapticToggler::HapticSetting, c.storedValue);
        HapticManager::ToggleHaptic(true);  // the manager's own default until the panel runs
        Open();
        EXPECT_EQ(toggle->isOn(), c.expectOn);
        EXPECT_EQ(HapticManager::HapticsEnabled, c.expectOn);
        EXPECT_EQ(Prefs::GetInt(HapticToggler::HapticSetting, -1), c.expectOn ? 1 : 0);
        Frames(3);  // past the 0.2 s tweens
        EXPECT_FLOAT_EQ(knob->localPosition().x, c.expectOn ? 40.0f : -40.0f);
        EXPECT_FLOAT_EQ(knob->localPosition().y, 5.0f) << "only x moves";
        EXPECT_TRUE(Near(track->color, c.expectOn ? onColor : Color::White()));
    }

    // Flipping the switch (as a tap does) stores 0, turns vibration off, and slides and fades
    // over the authored duration rather than jumping.
    TearDown();
    SetUp();
    Open();
    Frames(3);
    toggle->SetIsOn(false);
    EXPECT_EQ(Prefs::GetInt(HapticToggler::HapticSetting, -1), 0);
    EXPECT_FALSE(HapticManager::HapticsEnabled);
    Frame(0.05f);
    Frame(0.05f);  // at most 0.1 s of the 0.2 s slide
    const float midway = knob->localPosition().x;
    EXPECT_GT(midway, -40.0f);
    EXPECT_LT(midway, 40.0f);
    Frames(3);
    EXPECT_FLOAT_EQ(knob->localPosition().x, -40.0f);
    EXPECT_TRUE(Near(track->color, Color::White()));
    Restart();
    EXPECT_EQ(Prefs::GetInt(HapticToggler::HapticSetting, -1), 0) << "kept across a restart";
}

TEST_F(Settings, VolumeSliderSetsTheMasterVolumeFromTheStoreAndStoresEachMove) {
    Open();
    EXPECT_FLOAT_EQ(slider->value(), 1.0f) << "fresh install";
    EXPECT_FLOAT_EQ(Audio::MasterVolume(), 1.0f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(VolumeSliderPresenter::VolumeSliderKey, -1), 1.0f);

    slider->SetValue(0.4f);  // a drag of the slider
    EXPECT_FLOAT_EQ(Audio::MasterVolume(), 0.4f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(VolumeSliderPresenter::VolumeSliderKey, -1), 0.4f);

    // The stored volume applies as soon as the panel is created, before any frame of it.
    Restart();
    Prefs::SetFloat(VolumeSliderPresenter::VolumeSliderKey, 0.25f);
    Audio::SetMasterVolume(1.0f);
    ASSERT_TRUE(SceneManager::LoadScene(0));
    SceneManager::ProcessPendingLoads();
    Slider* reopened = FindByName<Slider>("Volume");
    ASSERT_NE(reopened, nullptr);
    EXPECT_FLOAT_EQ(reopened->value(), 0.25f);
    EXPECT_FLOAT_EQ(Audio::MasterVolume(), 0.25f);
}

// A stored volume that is no number (NaN, or an infinity from a damaged or hand-edited store)
// reads as the default: the slider and the audio both start at full, and agree.
TEST_F(Settings, ANonFiniteStoredVolumeReadsAsFullOnTheSliderAndTheAudio) {
    const float stored[] = {std::nanf(""), INFINITY, -INFINITY};
    for (const float v : stored) {
        SCOPED_TRACE(v);
        TearDown();
        SetUp();
        Prefs::SetFloat(VolumeSliderPresenter::VolumeSliderKey, v);
        Restart();  // read back from the file
        Audio::SetMasterVolume(0.5f);
        VolumeSliderPresenter::ApplyStoredVolume();  // what the boot does
        EXPECT_FLOAT_EQ(Audio::MasterVolume(), 1.0f);
        Audio::SetMasterVolume(0.5f);
        Open();  // the settings panel
        EXPECT_FLOAT_EQ(slider->value(), 1.0f);
        EXPECT_FLOAT_EQ(Audio::MasterVolume(), 1.0f);
        EXPECT_FLOAT_EQ(Prefs::GetFloat(VolumeSliderPresenter::VolumeSliderKey, -1), 1.0f);
    }
}

// ---- Decorative element tweens ----

namespace {

// One element on a canvas with the given GenericTweenUI fields; the scene's default time step
// is 0.1 s and animationTime is 1 s unless a case says otherwise.
std::string DecorationScene(const std::string& fields) {
    return R"({"objects": [
  {"id": 1, "name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}]},
  {"id": 2, "name": "Badge", "parent": 1,
   "transform": {"type": "RectTransform", "anchoredPosition": [50, 60]},
   "components": [{"type": "Image"}, {"type": "GenericTweenUI")" +
           (fields.empty() ? "" : ", " + fields) + R"(}]},
  {"id": 3, "name": "Clock", "components": [{"type": "TimeScaleManager"}]}
]})";
}

}  // namespace

TEST_F(Settings, DecorationsRunTheirAuthoredTweensTogetherUntilDestroyed) {
    auto open = [&](const std::string& fields) -> RectTransform* {
        TearDown();
        SetUp();
        Write("scenes/Settings.json", DecorationScene(fields));
        std::string error;
        EXPECT_TRUE(SceneManager::LoadBuildList(root.string(), &error)) << error;
        EXPECT_TRUE(SceneManager::LoadScene(0));
        SceneManager::ProcessPendingLoads();
        return FindByName<RectTransform>("Badge");
    };

    // The class defaults: position on, from (0, 0) to (0, 0), once. The element jumps to the
    // origin on its first frame and stays.
    RectTransform* badge = open("");
    ASSERT_NE(badge, nullptr);
    Frame();
    EXPECT_EQ(badge->anchoredPosition(), Vector2(0, 0));
    Frames(15);
    EXPECT_EQ(badge->anchoredPosition(), Vector2(0, 0));
    EXPECT_EQ(Tweens::ActiveCount(), 0) << "a sequence without loops ends";

    // An endless yoyo pulse between two scales, each way taking animationTime; position off.
    badge = open(R"("posChange": false, "scaleChange": true, "startScale": [0.9, 0.9, 1],
                   "endScale": [1.1, 1.1, 1], "canLoop": true, "loopCount": -1, "loopType": "Yoyo")");
    Frame();
    EXPECT_NEAR(badge->localScale().x, 0.9f, 1e-4f) << "the start scale applies at once";
    EXPECT_EQ(badge->anchoredPosition(), Vector2(50, 60));
    float highest = 0, lowest = 2;
    for (int i = 0; i < 60; ++i) {  // six seconds: three pulses there and back
        Frame();
        highest = std::max(highest, badge->localScale().x);
        lowest = std::min(lowest, badge->localScale().x);
    }
    EXPECT_NEAR(highest, 1.1f, 1e-3f);
    EXPECT_NEAR(lowest, 0.9f, 1e-3f);
    EXPECT_EQ(Tweens::ActiveCount(), 1) << "still pulsing";

    // The rotation starts turned by endRot and turns back to startRot.
    badge = open(R"("posChange": false, "rotChange": true, "endRot": [0, 0, 30])");
    Frame();
    EXPECT_NEAR(badge->eulerAngles().z, 30.0f, 1e-2f);
    Frames(12);
    EXPECT_NEAR(std::remainder(badge->eulerAngles().z, 360.0f), 0.0f, 1e-2f);

    // Unscaled decorations keep moving while the game is paused; scaled ones stand still.
    for (bool unscaled : {true, false}) {
        SCOPED_TRACE(unscaled ? "unscaled" : "scaled");
        badge = open(std::string(R"("endPos": [100, 0], "isIndependentFromTimeScale": )") +
                     (unscaled ? "true" : "false"));
        Time::timeScale = 0;
        Frames(5);
        const float x = badge->anchoredPosition().x;
        if (unscaled) {
            EXPECT_GT(x, 10.0f);
            EXPECT_LT(x, 100.0f);
        } else {
            EXPECT_EQ(x, 0.0f);
        }
        Time::timeScale = 1;
    }

    // Destroying the element mid-animation leaves no tween behind.
    badge = open(R"("endPos": [100, 0], "canLoop": true)");
    Frames(3);
    ASSERT_EQ(Tweens::ActiveCount(), 1);
    engine::Destroy(badge->gameObject());
    Frame();
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}
