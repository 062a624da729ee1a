// The win card says what the level paid as well as the balance: the first puzzle as shipped,
// played by its own solution script on top of a balance carried in from earlier levels.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/InputScript.h"
#include "engine/prefs/Prefs.h"
#include "game/economy/CoinManager.h"
#include "game/economy/EarningsPresenter.h"
#include "game/flow/LevelTransitionUI.h"
#include "tests/support/ShippedGame.h"

namespace {

using WinCard = testsupport::ShippedGameTest;

// Runs the real scene from loading to the win, then compares three things: the wallet's balance,
// the balance put in at the start, and the text on the card.
TEST_F(WinCard, ShowsWhatTheLevelPaidBesideTheBalance) {
    // Stored before the scene loads, because the wallet takes its opening balance from the prefs
    // when it is created. The subtraction of 500 below relies on it.
    engine::Prefs::SetInt("coin", 500);
    const int level = testsupport::PlayableBuildIndices().at(testsupport::FirstPuzzle);
    ASSERT_TRUE(engine::SceneManager::LoadScene(level));
    engine::Engine::RunFrame(1.0f / 60);
    const std::string scene = engine::SceneManager::GetScenePathByBuildIndex(level);
    // The solution script shares the scene's file name, so only the part after the last slash is
    // kept.
    const std::string name = scene.substr(scene.rfind('/') + 1);
    std::ifstream in(testsupport::ShippedContent() / "solutions" / name);
    std::string script{std::istreambuf_iterator<char>(in), {}};
    // Up to the win: the script's last steps press the card's next button.
    std::string error;
    ASSERT_TRUE(engine::InputScript::Parse(script, name, &error)) << error;
    auto* card = engine::FindFirst<Tintwell::UI::LevelTransitionUI>();
    ASSERT_TRUE(card && card->winPanel);
    // Gives the script at most 600 frames, ten seconds of game time, and stops at the first frame
    // that shows the panel.
    for (int f = 0; f < 600 && !card->winPanel->activeSelf(); ++f)
        engine::Engine::RunFrame(1.0f / 60);
    ASSERT_TRUE(card->winPanel->activeSelf()) << "the solution did not win";
    engine::Engine::RunFrame(1.0f / 60);

    const auto* wallet = engine::FindFirst<Tintwell::CoinManager>();
    const auto* earnings = engine::FindFirst<Tintwell::UI::EarningsPresenter>();
    ASSERT_TRUE(wallet && earnings && earnings->earnedText);
    // With a final balance of 540 the level paid 40.
    const int paid = wallet->TotalCoins() - 500;
    EXPECT_GT(paid, 0);
    EXPECT_EQ(earnings->earnedText->text(),
              Tintwell::UI::EarningsPresenter::Format(earnings->format, paid));
    // A format with no {0} would pass the comparison above, since Format returns such text
    // unchanged; this check catches it.
    EXPECT_NE(earnings->earnedText->text().find(std::to_string(paid)), std::string::npos);
    // For 540 coins the line must hold "40" but not "540".
    EXPECT_EQ(earnings->earnedText->text().find(std::to_string(wallet->TotalCoins())),
              std::string::npos)
        << "the line must not show the balance";
}

TEST(EarningsFormat, PutsTheAmountWhereTheFormatSays) {
    using Tintwell::UI::EarningsPresenter;
    EXPECT_EQ(EarningsPresenter::Format("+${0} this level", 40), "+$40 this level");
    EXPECT_EQ(EarningsPresenter::Format("{0}", 0), "0");
    EXPECT_EQ(EarningsPresenter::Format("no number", 7), "no number");
}

}  // namespace
