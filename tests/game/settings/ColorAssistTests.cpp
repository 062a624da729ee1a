// Colour assist's switch on a real scene file and a real SQLite store: off unless exactly 1 is
// stored, every flip stored and applied at once, and on the shipped boot scene and first level
// the stored choice reaches the board and every bird before the panel is ever opened.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/SceneManager.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "game/board/ShaderController.h"
#include "game/settings/ColorAssist.h"
#include "game/targets/CustomColorPicker.h"
#include "tests/game/LoopFixture.h"
#include "tests/support/ContentRoot.h"
#include "tests/support/ShippedGame.h"

using namespace engine;
using looptest::LoopTest;
using Tintwell::Core::CustomColorPicker;
using Tintwell::Core::ShaderController;
using Tintwell::UI::ColorAssist;

namespace {

constexpr const char* PanelScene = R"({"objects": [
  {"id": 1, "name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}]},
  {"id": 2, "name": "AssistSwitch", "parent": 1, "transform": {"type": "RectTransform"},
   "components": [{"type": "Image", "shape": "RoundedRectangle"},
                  {"type": "Toggle", "isOn": false},
                  {"type": "ColorAssistToggler", "handle": {"id": 3, "component": "RectTransform"},
                   "toggleBackgroundImage": {"id": 2, "component": "Image"},
                   "handleOnPosition": 40, "handleOffPosition": -40, "duration": 0.2,
                   "onColor": "#3CC864"}]},
  {"id": 3, "name": "Knob", "parent": 2, "transform": {"type": "RectTransform"},
   "components": [{"type": "Image", "shape": "Circle"}]}
]})";

class ColorAssistSwitch : public LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        Write("build.json", R"({"scenes": ["scenes/Panel.json"]})");
        Write("scenes/Panel.json", PanelScene);
    }
    void Open() {
        std::string error;
        ASSERT_TRUE(SceneManager::LoadBuildList(root.string(), &error)) << error;
        ASSERT_TRUE(SceneManager::LoadScene(0));
        Frame();
        for (auto* t : FindAll<Toggle>(true)) toggle = t;
        for (auto* r : FindAll<RectTransform>(true))
            if (r->gameObject()->name() == "Knob") knob = r;
        ASSERT_TRUE(toggle && knob);
    }
    Toggle* toggle = nullptr;
    RectTransform* knob = nullptr;
};

}  // namespace

TEST_F(ColorAssistSwitch, StartsFromTheStoreAndAppliesAndStoresEveryFlip) {
    struct Case {
        const char* what;
        bool stored;
        int storedValue;
        bool expectOn;
    };
    const Case cases[] = {
        {"fresh install starts off", false, 0, false},
        {"stored on", true, 1, true},
        {"stored off", true, 0, false},
        {"only exactly 1 reads as on", true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.stored) Prefs::SetInt(ColorAssist::Setting, c.storedValue);
        ColorAssist::Enable(!c.expectOn);  // whatever the run held before the panel opened
        Open();
        EXPECT_EQ(toggle->isOn(), c.expectOn);
        EXPECT_EQ(ColorAssist::Enabled(), c.expectOn);
        EXPECT_EQ(Prefs::GetInt(ColorAssist::Setting, -1), c.expectOn ? 1 : 0);
        Frames(3);
        EXPECT_FLOAT_EQ(knob->localPosition().x, c.expectOn ? 40.0f : -40.0f);
    }

    TearDown();
    SetUp();
    Open();
    toggle->SetIsOn(true);  // as a tap does
    EXPECT_TRUE(ColorAssist::Enabled());
    EXPECT_EQ(Prefs::GetInt(ColorAssist::Setting, -1), 1);
    Restart();
    EXPECT_EQ(Prefs::GetInt(ColorAssist::Setting, -1), 1) << "kept across a restart";
}

// The boot scene applies the stored switch; the level's board and birds then follow every
// change of the run's switch on the next frame.
TEST_F(ColorAssistSwitch, TheStoredChoiceReachesTheBoardAndBirdsAtBootAndFollowsEveryFlip) {
    const int assist = Shader::PropertyToID("_ColorAssist");
    auto boardShows = [&] {
        ShaderController* board = FindFirst<ShaderController>();
        EXPECT_NE(board, nullptr);
        if (!board || !board->targetRenderer) return -1.0f;
        return board->targetRenderer->sharedMaterial()->GetFloat(assist);
    };
    auto birdsShowing = [&](float value) {
        int n = 0, showing = 0;
        for (CustomColorPicker* bird : FindAll<CustomColorPicker>(false)) {
            ++n;
            showing += bird->rend->material()->GetFloat(assist) == value;
        }
        EXPECT_GT(n, 0) << "the level has birds";
        return n == showing;
    };
    for (const int stored : {1, 2}) {
        SCOPED_TRACE(stored);
        TearDown();
        SetUp();
        Prefs::SetInt(ColorAssist::Setting, stored);
        Restart();  // a new process reading what the last one stored
        ColorAssist::Reset();
        Tintwell::RegisterContentTypes();  // the whole game's types, cameras and renderers included
        std::string error;
        ASSERT_TRUE(testsupport::OpenContent(testsupport::ShippedContent().string(), &error))
            << error;
        Screen::SetSize(testsupport::PhoneWidth, testsupport::PhoneHeight);
        ASSERT_TRUE(SceneManager::LoadScene(0));
        for (int f = 0; f < 200 && !FindFirst<ShaderController>(); ++f) Frame(1.0f / 60);
        Frames(2);
        const float expected = stored == 1 ? 1.0f : 0.0f;
        EXPECT_EQ(boardShows(), expected);
        EXPECT_TRUE(birdsShowing(expected));
        if (HasFailure()) return;

        ColorAssist::Enable(stored != 1);  // the panel's switch flipped mid-level
        Frame();
        EXPECT_EQ(boardShows(), 1.0f - expected);
        EXPECT_TRUE(birdsShowing(1.0f - expected));
    }
}
