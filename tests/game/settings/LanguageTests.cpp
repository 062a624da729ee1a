// The player's language on the shipped game: the device's unless the player picked one on the
// settings panel (stored, and winning from the next start on), and every shipped label in both
// languages fitting its rectangle on a tall phone and in landscape.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Screen.h"
#include "engine/text/StringTable.h"
#include "engine/text/Utf8.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/economy/EarningsPresenter.h"
#include "game/flow/LevelCounterUI.h"
#include "game/modes/ModeMenu.h"
#include "game/settings/LanguageToggler.h"
#include "game/tutorials/LessonCaption.h"
#include "tests/support/ContentRoot.h"
#include "tests/support/ShippedGame.h"

using engine::StringTable;
using Tintwell::UI::LanguageSetting;

namespace {

class Language : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Statics::ResetAll();
        data = folder.Create("tw_language");  // the store's data dir
    }
    void TearDown() override {
        engine::Prefs::Close();
        engine::Statics::ResetAll();
    }

    // A new process on a device that prefers `device`: the boot scene, then the level it opens.
    void Start(const std::vector<std::string>& device) {
        engine::Prefs::Close();
        testsupport::OpenShippedGame(1080, 2340);
        ASSERT_TRUE(engine::Prefs::OpenFile(data.string()));
        StringTable::SetDeviceLanguages(device);
        StringTable::Load();
        ASSERT_TRUE(engine::SceneManager::LoadScene(0));
        for (int f = 0; f < 10 && !engine::FindFirst<Tintwell::UI::LevelCounterUI>(); ++f)
            engine::Engine::RunFrame(1.0f / 60);
        engine::Engine::RunFrame(1.0f / 60);  // the level's first frame writes the label
    }
    std::string LevelLabel() const {
        auto* counter = engine::FindFirst<Tintwell::UI::LevelCounterUI>();
        return counter && counter->currentLevelText ? counter->currentLevelText->text() : "";
    }

    testsupport::ContentRoot folder;
    std::filesystem::path data;
};

TEST_F(Language, FollowsTheDeviceUnlessThePlayerChoseOne) {
    struct Case {
        const char* what;
        std::vector<std::string> device;
        const char* stored;  // nullptr: nothing stored
        const char* label;
    };
    const Case cases[] = {
        {"a Chinese phone", {"zh-CN", "en-US"}, nullptr, "关卡 1"},
        {"an English phone", {"en-GB"}, nullptr, "Level 1"},
        {"a language we lack", {"fr-FR", "de-DE"}, nullptr, "Level 1"},
        {"the player chose English", {"zh-CN"}, "en", "Level 1"},
        {"the player chose Chinese", {"en-US"}, "zh-Hans", "关卡 1"},
        {"a stored tag we lack", {"zh-CN"}, "tlh", "关卡 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        if (c.stored) {
            ASSERT_TRUE(engine::Prefs::OpenFile(data.string()));
            engine::Prefs::SetString(LanguageSetting::Setting, c.stored);
            engine::Prefs::Close();
        }
        Start(c.device);
        if (HasFatalFailure()) return;
        EXPECT_EQ(LevelLabel(), c.label);
    }
}

TEST_F(Language, TheSettingsSwitchRelabelsEverythingAtOnceAndIsKeptForTheNextStart) {
    Start({"en-US"});
    if (HasFatalFailure()) return;
    auto* toggler = engine::FindFirst<Tintwell::UI::LanguageToggler>(true);
    ASSERT_NE(toggler, nullptr) << "the level's settings panel has no language switch";
    engine::GameObject* panel =
        toggler->gameObject()->transform()->parent()->parent()->gameObject();
    panel->SetActive(true);  // the settings button's press
    engine::Engine::RunFrame(1.0f / 60);
    auto* toggle = toggler->gameObject()->GetComponent<engine::Toggle>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isOn());  // English: the knob at the off side
    EXPECT_FALSE(engine::Prefs::HasKey(LanguageSetting::Setting)) << "showing is no choice";

    toggle->SetIsOn(true);  // as a tap does
    EXPECT_EQ(StringTable::Language(), "zh-Hans");
    EXPECT_EQ(LevelLabel(), "关卡 1");
    for (auto* words : engine::FindAll<engine::LocalizedText>()) {
        auto* text = words->gameObject()->GetComponent<engine::Text>();
        EXPECT_EQ(text->text(), StringTable::Get(words->key)) << words->gameObject()->name();
    }
    EXPECT_EQ(engine::Prefs::GetString(LanguageSetting::Setting), "zh-Hans");

    Start({"en-US"});  // the next start, on the same English phone
    if (HasFatalFailure()) return;
    EXPECT_EQ(LevelLabel(), "关卡 1");
}

// Everything of a scene a player can be shown, shown at once: every inactive object (panels,
// cards, the save warning, tutorial pieces) is activated, twice, since some hide themselves on
// their first frame.
void ShowEverything() {
    for (int pass = 0; pass < 2; ++pass) {
        for (auto* rt : engine::FindAll<engine::RectTransform>(true))
            if (!rt->gameObject()->activeSelf()) rt->gameObject()->SetActive(true);
        if (pass == 0) engine::Engine::RunFrame(1.0f / 60);
    }
}

// Characters of the labels the game writes itself (numbers and coin amounts; the level label, the
// win card's earnings and the lessons' captions are the table's too).
bool WrittenByTheGame(const std::string& text) {
    return text.find_first_not_of("0123456789$,. ") == std::string::npos;
}

TEST(ShippedLabels, EveryLabelFitsItsRectangleInBothLanguagesOnATallPhoneAndInLandscape) {
    struct Screen {
        int width, height;
    };
    for (const Screen screen : {Screen{1080, 2340}, Screen{1920, 1080}}) {
        testsupport::OpenShippedGame(screen.width, screen.height);
        engine::Prefs::UseMemory();
        StringTable::Load();
        const std::vector<int> levels = testsupport::PlayableBuildIndices();
        ASSERT_EQ(levels.size(), 30u);
        ASSERT_TRUE(engine::SceneManager::LoadScene(0));  // the boot scene, its save warning kept
        for (int f = 0; f < 3; ++f) engine::Engine::RunFrame(1.0f / 60);
        for (const int index : levels) {
            const std::string scene = engine::SceneManager::GetScenePathByBuildIndex(index);
            ASSERT_TRUE(engine::SceneManager::LoadScene(index));
            engine::Engine::RunFrame(1.0f / 60);
            engine::Engine::RunFrame(1.0f / 60);
            ShowEverything();
            for (const std::string& language : StringTable::Languages()) {
                SCOPED_TRACE(scene + " at " + std::to_string(screen.width) + "x" +
                             std::to_string(screen.height) + " in " + language);
                ASSERT_TRUE(StringTable::SetLanguage(language));
                const auto* counter = engine::FindFirst<Tintwell::UI::LevelCounterUI>();
                const auto* earnings = engine::FindFirst<Tintwell::UI::EarningsPresenter>();
                // The modes' menu writes its lines from the table's formats.
                const auto* modes = engine::FindFirst<Tintwell::Modes::ModeMenu>();
                auto fromModes = [&](const engine::Text* t) {
                    return modes && (t == modes->dailyStatus || t == modes->endlessStatus);
                };
                if (earnings) {
                    EXPECT_GE(StringTable::Find(earnings->format), 0) << earnings->format;
                }
                for (auto* text : engine::FindAll<engine::Text>()) {
                    const std::string& name = text->gameObject()->name();
                    if (auto* words = text->gameObject()->GetComponent<engine::LocalizedText>()) {
                        EXPECT_GE(StringTable::Find(words->key), 0)
                            << name << ": no key \"" << words->key << "\"";
                    } else if (auto* caption =
                                   text->gameObject()->GetComponent<Tintwell::LessonCaption>()) {
                        for (const auto& step : caption->steps)  // it fits each step itself
                            EXPECT_GE(StringTable::Find(step.text), 0)
                                << name << ": no key \"" << step.text << "\"";
                    } else if ((!counter || text != counter->currentLevelText) &&
                               (!earnings || text != earnings->earnedText) && !fromModes(text)) {
                        EXPECT_TRUE(WrittenByTheGame(text->text()))
                            << name << ": \"" << text->text() << "\" is not from the string table";
                    }
                    ASSERT_TRUE(text->Layout()) << name;
                    const engine::Rect r = text->rectTransform()->rect();
                    const auto& laid = text->layout();
                    EXPECT_EQ(laid.missingGlyphs(), 0) << name << ": \"" << text->text() << "\"";
                    EXPECT_LE(laid.width(), r.width + 0.5f)
                        << name << ": \"" << text->text() << "\" is clipped at the sides";
                    EXPECT_LE(laid.height(), r.height + 0.5f)
                        << name << ": \"" << text->text() << "\" is clipped at the top or bottom";
                }
            }
        }
        engine::Statics::ResetAll();
    }
}

}  // namespace
