// A store that fills up in the middle of a session: the game carries on from memory and the
// player is told once, by the boot scene's message, which stays over the level for its authored
// time and then goes.
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/board/GameController.h"
#include "game/flow/SaveWarning.h"
#include "tests/prefs/DyingStore.h"
#include "tests/prefs/PrefsTestSupport.h"
#include "tests/prefs/ShippedRun.h"

namespace {

using Tintwell::UI::SaveWarning;

TEST(SaveWarningTest, AStoreThatFillsUpIsToldToThePlayerOnceOverTheLevel) {
    engine::PrefsMemory disk;
    prefs_test::NewShippedRun(std::make_unique<prefs_test::DyingStore>(disk, 0));
    ASSERT_TRUE(engine::SceneManager::LoadScene(0));
    for (int f = 0; f < 10; ++f) engine::Engine::RunFrame(1.0f / 60.0f);
    ASSERT_NE(engine::FindFirst<Tintwell::Core::GameController>(), nullptr) << "a level is up";
    SaveWarning* warning = engine::FindFirst<SaveWarning>();
    ASSERT_NE(warning, nullptr) << "the boot scene's message survives the level load";
    EXPECT_FALSE(warning->panel->activeInHierarchy());

    // From here on the disk is full: it refuses every change.
    engine::Prefs::UseBackend(std::make_unique<prefs_test::DyingStore>(disk, 1, true));
    prefs_test::StderrCapture err;
    engine::Prefs::SetInt("coin", 7);  // a write the full disk refuses
    engine::Engine::RunFrame(1.0f / 60.0f);
    EXPECT_EQ(prefs_test::CountLines(err.Take()), 1);
    EXPECT_EQ(engine::Prefs::GetInt("coin"), 7) << "the session goes on in memory";
    ASSERT_TRUE(warning->panel->activeInHierarchy());
    const auto* text = warning->panel->GetComponentInChildren<engine::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->text().find("saved"), std::string::npos) << text->text();

    // Up for its authored time, then gone, and not shown again for later writes.
    const int shownFrames = static_cast<int>(warning->showSeconds * 60) - 10;
    for (int f = 0; f < shownFrames; ++f) engine::Engine::RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(warning->panel->activeInHierarchy());
    for (int f = 0; f < 20; ++f) engine::Engine::RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(warning->panel->activeInHierarchy());
    engine::Prefs::SetInt("coin", 8);
    for (int f = 0; f < 5; ++f) engine::Engine::RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(warning->panel->activeInHierarchy());
    engine::Statics::ResetAll();
}

}  // namespace
