// One reset rule for all process-wide state: a sample of each form (the public static fields of
// the engine and of the game, hidden states reached through Statics::StateOf, the render lists
// that outlive the program's end) is written, Statics::ResetAll runs, and every one reads as it
// would in a fresh process.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StartTrace.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Graphics.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Screen.h"
#include "game/flow/GameManager.h"
#include "game/flow/HapticManager.h"
#include "game/flow/SceneController.h"
#include "game/boot/Transition.h"
#include "game/services/RemoteData.h"
#include "game/settings/ColorAssist.h"
#include "game/shop/EconomyManager.h"

namespace {

using namespace Tintwell;
using namespace Tintwell::Managers;

void Listener() {}

TEST(StaticsTest, EveryFormOfStateIsBackToAFreshProcessAfterResetAll) {
    engine::Statics::ResetAll();
    const int firstDraw = engine::Random::Range(0, 1 << 30);
    engine::Statics::ResetAll();
    engine::LogCapture quiet;  // the trace's first line

    // Public static fields, engine and game.
    engine::Time::timeScale = 0.5f;
    engine::Screen::SetSize(123, 456);
    HapticManager::HapticsEnabled = false;
    SceneController::currentLevelIndex = 5;
    GameManager::onLevelStart.Add(&Listener);
    RemoteData::InterstitialTime = 99;
    // Hidden states of static classes.
    engine::Random::Range(0, 10);
    engine::Engine::Quit(2);
    engine::StartTrace::Enable(0);
    engine::Prefs::SetInt("coin", 40);
    EconomyManager::RainbowEconomyData().IncreaseLevel();
    Tintwell::UI::ColorAssist::Enable(true);
    Transition::SetStartPosition(3);
    // The render lists, which are never destroyed.
    engine::NullBackend backend;
    engine::Graphics::SetBackend(&backend);

    engine::Statics::ResetAll();

    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_EQ(engine::Screen::width, 1080);
    EXPECT_EQ(engine::Screen::height, 1920);
    EXPECT_TRUE(HapticManager::HapticsEnabled);
    EXPECT_EQ(SceneController::currentLevelIndex, 0);
    EXPECT_TRUE(GameManager::onLevelStart.Empty());
    EXPECT_EQ(RemoteData::InterstitialTime, 30);
    EXPECT_EQ(engine::Random::Range(0, 1 << 30), firstDraw);
    EXPECT_FALSE(engine::Engine::quitRequested());
    EXPECT_FALSE(engine::StartTrace::enabled());
    EXPECT_EQ(engine::Prefs::GetInt("coin", -1), -1);
    EXPECT_EQ(EconomyManager::RainbowEconomyData().CurrentLevel(), 0);
    EXPECT_FALSE(Tintwell::UI::ColorAssist::Enabled());
    EXPECT_EQ(Transition::StartPosition(), -1);
    EXPECT_EQ(engine::Graphics::backend(), nullptr);
}

}  // namespace
