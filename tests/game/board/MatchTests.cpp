// The board controller's match evaluation on scene files: soft matches with their outlines and
// numbers, hard matches with payout, haptics and stored flags, and level completion. Birds are
// met by moving shader slots onto them, as a drop leaves them, then evaluating.
#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackendNull.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/Haptics.h"
#include "game/board/GameController.h"
#include "game/board/ShaderController.h"
#include "game/common/GameEventChannels.h"
#include "game/economy/CoinManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/RetryOnButtonClick.h"
#include "game/flow/SceneController.h"
#include "game/targets/Bird.h"
#include "tests/game/GameFixture.h"

using namespace Tintwell::Core;
using nlohmann::json;
using Tintwell::Managers::GameManager;

namespace {

constexpr float Park = 40;  // where unused shapes wait, far from every bird

class Matching : public gametest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        engine::RegisterAudioTypes();
        auto recorder = std::make_unique<engine::AudioBackendNull>(true);
        audio = recorder.get();
        engine::Audio::SetBackend(std::move(recorder));
        engine::Prefs::UseMemory();
        Tintwell::Managers::SceneController::InitiateThisClass();
        Write("channels/Soft.json", R"({"type": "GameEventInt"})");
        Write("channels/Threshold.json", R"({"type": "GameEventInt"})");
        Write("channels/Birds.json", R"({"type": "GameEventInt"})");
    }

    // A bird at (x, z) with its outlines and labels on a world-space canvas, as levels have.
    static json HudBird(int id, float x, float z, const std::vector<std::string>& recipe) {
        json bird = BirdObject(id, x, z, recipe, 0.3f);
        json& fields = bird["components"][3];
        fields["BirdCountInLevel"] = id;
        fields["audioAsset"] = "sounds/BirdChirp.json";
        fields["flatOutline"] = {{"id", id + 1}, {"component", "Image"}};
        fields["dashOutline"] = {{"id", id + 2}, {"component", "Image"}};
        fields["softMatchCountText"] = {{"id", id + 3}, {"component", "Text"}};
        fields["softMatchOutlineTweenDuration"] = 0.1;
        auto child = [&](int cid, const char* name, json component) {
            return json{{"id", cid},
                        {"name", name},
                        {"parent", id},
                        {"transform", {{"type", "RectTransform"}}},
                        {"components", {component}}};
        };
        return {bird, child(id + 1, "Flat", {{"type", "Image"}}),
                child(id + 2, "Dash", {{"type", "Image"}, {"fillAmount", 0}}),
                child(id + 3, "Number", {{"type", "Text"}})};
    }

    // Birds and one parked shape per (bird, recipe colour), with the controller's channels.
    void LoadLevel(const std::vector<std::vector<std::string>>& recipes, int threshold,
                   float money) {
        json shapes = json::array(), extra = json::array();
        extra.push_back(
            {{"id", 4}, {"name", "Wallet"}, {"components", {{{"type", "CoinManager"}}}}});
        for (size_t b = 0; b < recipes.size(); ++b) {
            const float x = -4.5f + 1.5f * static_cast<float>(b % 7);
            const float z = -2.0f + 3.0f * static_cast<float>(b / 7);
            for (const json& o : HudBird(100 + 10 * static_cast<int>(b), x, z, recipes[b]))
                extra.push_back(o);
            birds.push_back({x, z});
            for (const std::string& c : recipes[b]) {
                slotsOf.resize(recipes.size());
                slotsOf[b].push_back(static_cast<int>(shapes.size()));
                shapes.push_back(Shape("Circle", {Park, 0, Park, 0}, {0.5f, 0}, c.c_str()));
            }
        }
        Load(Scene(shapes, extra,
                   {{"hardMatchThreshold", threshold},
                    {"moneyPerColorIngredient", money},
                    {"softMatchCount", "channels/Soft.json"},
                    {"thresholdBroadCaster", "channels/Threshold.json"},
                    {"onBirdCountChanged", "channels/Birds.json"},
                    {"gameSuccessAudioAsset", "sounds/LevelSuccess.json"}}));
        controller = engine::FindFirst<GameController>();
        shaders = engine::FindFirst<ShaderController>();
        wallet = engine::FindFirst<Tintwell::CoinManager>();
        for (Bird* b : engine::FindAll<Bird>(true)) all.push_back(b);
        auto* soft = engine::AssetDatabase::Load<Tintwell::GameEventInt>("channels/Soft.json");
        auto* thr = engine::AssetDatabase::Load<Tintwell::GameEventInt>("channels/Threshold.json");
        soft->AddListener(this, [this](int v) { softRaises.push_back(v); });
        thr->AddListener(&thresholdRaises, [this](int v) { thresholdRaises.push_back(v); });
        GameController::onSoftMatch.AddFunctor(this, [this] { ++softMatchEvents; });
        GameController::onHardMatch.AddFunctor(this, [this] { ++hardMatchEvents; });
        GameManager::onLevelSuccess.AddFunctor(this, [this] {
            ++wins;
            playsAtWin = audio->Plays().size();
        });
        Frame();  // first frame: the controller collects the birds and spawns the shapes
        softRaises.clear();
        thresholdRaises.clear();
    }

    // Puts exactly the birds `met` (0-based) under their recipe's shapes and evaluates.
    void Evaluate(const std::vector<int>& met) {
        // Every slot is moved on each call, either onto its bird or back to the parking spot, so
        // no shape stays behind from the previous call.
        for (size_t b = 0; b < birds.size(); ++b) {
            const bool on = std::find(met.begin(), met.end(), static_cast<int>(b)) != met.end();
            for (int slot : slotsOf[b])
                shaders->MoveShape(slot, on ? engine::Vector4{birds[b].x, 0, birds[b].y, 0}
                                            : engine::Vector4{Park, 0, Park, 0});
        }
        controller->CheckSoftMatches();
        for (int i = 0; i < 10; ++i) Frame(0.02f);  // the outline fills finish
    }

    float Dash(int b) const { return all[static_cast<size_t>(b)]->dashOutline->fillAmount(); }
    float Flat(int b) const { return all[static_cast<size_t>(b)]->flatOutline->fillAmount(); }
    // The bird's shown number, or 0 when its label is hidden.
    int Number(int b) const {
        // A hidden label counts as 0 whatever text it still holds. A visible one must hold a
        // number, or std::stoi throws.
        const engine::Text* t = all[static_cast<size_t>(b)]->softMatchCountText;
        return t->gameObject()->activeSelf() ? std::stoi(t->text()) : 0;
    }

    engine::AudioBackendNull* audio = nullptr;
    GameController* controller = nullptr;
    ShaderController* shaders = nullptr;
    Tintwell::CoinManager* wallet = nullptr;
    std::vector<Bird*> all;
    std::vector<engine::Vector2> birds;
    std::vector<std::vector<int>> slotsOf;
    std::vector<int> softRaises, thresholdRaises;
    int softMatchEvents = 0, hardMatchEvents = 0, wins = 0;
    size_t playsAtWin = 0;
};

TEST_F(Matching, SoftMatchesNumberBirdsInTheOrderTheyBecameMetUntilEnoughMatchAtOnce) {
    // Ten birds with the same one-colour recipe leave five unsolved after the hard match, so the
    // level cannot complete in this test.
    LoadLevel(std::vector<std::vector<std::string>>(10, {"Red"}), 4, 10);
    ASSERT_EQ(all.size(), 10u);
    struct Step {
        const char* what;
        std::vector<int> met;
        std::vector<int> numbers;  // per bird, 0 = no number shown
        float outline;             // dash fill of the numbered birds
        std::vector<int> soft, threshold;
        int hardMatches;
    };
    // The steps share one level and build on each other, so their order matters. Bird 2 loses its
    // place by leaving: when it returns among the five, birds 7 and 5 keep 1 and 2, it gets 3, and
    // birds 8 and 9 follow with 4 and 5. The soft channel then carries the count 5 and one 0 for
    // each solved bird. The hard match count is a running total, so it stays 1 in the last step.
    const std::vector<Step> steps = {
        {"nothing met", {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, {0}, {4}, 0},
        {"bird 7 first", {6}, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, 0.25f, {1}, {4}, 0},
        {"bird 2 queues behind 7", {1, 6}, {0, 2, 0, 0, 0, 0, 1, 0, 0, 0}, 0.5f, {2}, {4}, 0},
        {"three met", {1, 4, 6}, {0, 2, 0, 0, 3, 0, 1, 0, 0, 0}, 0.75f, {3}, {4}, 0},
        {"bird 2 leaves, bird 5 moves up",
         {4, 6},
         {0, 0, 0, 0, 2, 0, 1, 0, 0, 0},
         0.5f,
         {2},
         {4},
         0},
        // Five met at once (5 / 4 = 1.25): all of them are solved together.
        {"five at once",
         {1, 4, 6, 7, 8},
         {0, 3, 0, 0, 2, 0, 1, 4, 5, 0},
         1.25f,
         {5, 0, 0, 0, 0, 0},
         {4},
         1},
        {"the solved birds drop out", {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, {0}, {4}, 1},
    };
    int softEventsBefore = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        softRaises.clear();
        thresholdRaises.clear();
        Evaluate(s.met);
        EXPECT_EQ(softRaises, s.soft);
        EXPECT_EQ(thresholdRaises, s.threshold);
        EXPECT_EQ(hardMatchEvents, s.hardMatches);
        // The soft match event fires once per evaluation however many birds are met, and not at
        // all when none is.
        EXPECT_EQ(softMatchEvents - softEventsBefore, s.met.empty() ? 0 : 1);
        softEventsBefore = softMatchEvents;
        for (int b = 0; b < 10; ++b) {
            SCOPED_TRACE(b + 1);
            EXPECT_EQ(Number(b), s.numbers[static_cast<size_t>(b)]);
            const float dash = s.numbers[static_cast<size_t>(b)] ? s.outline : 0.0f;
            EXPECT_NEAR(Dash(b), std::min(dash, 1.0f), 1e-4f);  // the image clamps 1.25
            // The flat outline is the complement of the dashed one: 0.75 dashed leaves 0.25 flat.
            // At 1.25 the difference would be -0.25, so it stops at 0.
            EXPECT_NEAR(Flat(b), std::max(1.0f - dash, 0.0f), 1e-4f);
        }
    }
    EXPECT_EQ(wallet->TotalCoins(), 50);  // 5 birds of one colour at 10
    EXPECT_EQ(controller->SolvedBirdCount(), 5);
    EXPECT_EQ(wins, 0);
}

TEST_F(Matching, TheLastHardMatchPaysTruncatedCoinsTapsOncePerBirdAndWinsAfterTheSound) {
    LoadLevel({{"Red", "Yellow"}, {"Red", "Blue"}, {"Red", "Yellow", "Blue"}}, 4, 12.5f);
    // Taps and plays are compared as differences, because the counters may already be above zero
    // when the test starts.
    const int tapsBefore = engine::Haptics::RequestCount();
    const size_t playsBefore = audio->Plays().size();

    Evaluate({0, 2});  // the threshold is capped by the 3 unsolved birds
    EXPECT_EQ(thresholdRaises, (std::vector<int>{3}));
    EXPECT_NEAR(Dash(0), 0.5f, 1e-4f);  // 2 / 4: the authored threshold, not the capped one
    EXPECT_EQ(audio->Plays().size(), playsBefore + 2);  // two chirps

    softRaises.clear();
    // The third bird brings the count to the capped threshold of 3, although 4 was authored.
    // Without the cap a level of three birds could never be finished.
    Evaluate({0, 1, 2});
    EXPECT_EQ(hardMatchEvents, 1);
    EXPECT_EQ(wallet->TotalCoins(), 87);  // 12.5 * (2 + 2 + 3) = 87.5
    EXPECT_EQ(softRaises, (std::vector<int>{3, 0, 0, 0}));
    // Counted from before the soft match, so both evaluations together may request only one tap
    // per bird.
    EXPECT_EQ(engine::Haptics::RequestCount() - tapsBefore, 3);
    EXPECT_EQ(wins, 1);
    // One more chirp for bird 2, then the fanfare, all before the success events.
    EXPECT_EQ(playsAtWin, playsBefore + 4);
    for (Bird* b : all) {
        EXPECT_TRUE(engine::Prefs::GetBool(Bird::PrefKey(1, b->BirdCountInLevel)));
        EXPECT_EQ(b->gameObject()->layer(), engine::Layers::NameToLayer("Default"));
    }
    // This runs 2.4 s of game time, which has to cover the whole exit of the solved birds. They
    // are still active objects when the hard match returns.
    for (int i = 0; i < 120; ++i) Frame(0.02f);  // fly, shrink, switch off
    for (Bird* b : all) EXPECT_FALSE(b->gameObject()->activeSelf());
}

// A level whose birds were all stored as solved (a run stopped on the win panel) opens won:
// its first frame finds no bird left, takes the hard-match branch with nobody in it and stores
// the advance, once; later evaluations win again without advancing again.
TEST_F(Matching, ALevelWithEveryBirdStoredSolvedOpensWonOnItsFirstFrame) {
    using Tintwell::Managers::SceneController;
    engine::Prefs::SetBool(Bird::PrefKey(1, 100), true);
    engine::Prefs::SetBool(Bird::PrefKey(1, 110), true);
    LoadLevel({{"Red"}, {"Blue"}}, 4, 10);
    for (Bird* b : all) EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_TRUE(controller->BirdsInScene().empty());
    EXPECT_EQ(hardMatchEvents, 1);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(wallet->TotalCoins(), 0);
    EXPECT_TRUE(SceneController::AdvanceStored());
    EXPECT_EQ(engine::Prefs::GetInt(SceneController::fakeLevelKey), 2);
    EXPECT_EQ(SceneController::UILevelIndex(), 1) << "the won level keeps its number";

    int paid = 0;
    wallet->OnMoneyTaken.AddFunctor(this, [&] { ++paid; });
    controller->CheckSoftMatches();
    EXPECT_EQ(thresholdRaises, (std::vector<int>{0}));
    EXPECT_EQ(hardMatchEvents, 2);
    EXPECT_EQ(paid, 1);  // an empty batch still pays, 0 coins
    EXPECT_EQ(wallet->TotalCoins(), 0);
    EXPECT_EQ(wins, 2);
    EXPECT_EQ(engine::Prefs::GetInt(SceneController::fakeLevelKey), 2) << "advanced once";
}

TEST_F(Matching, RetryClearsTheFlagsOfEveryBirdOfTheSceneHiddenOnesToo) {
    engine::Prefs::SetBool(Bird::PrefKey(1, 100), true);
    LoadLevel({{"Red"}, {"Blue"}}, 1, 10);
    Evaluate({1});  // bird 2 solved now, bird 1 was solved before
    EXPECT_TRUE(engine::Prefs::GetBool(Bird::PrefKey(1, 110)));
    Tintwell::UI::RetryOnButtonClick::onRetry.Invoke();
    EXPECT_FALSE(engine::Prefs::GetBool(Bird::PrefKey(1, 100)));
    EXPECT_FALSE(engine::Prefs::GetBool(Bird::PrefKey(1, 110)));
}

// Truncation differs from rounding down for negative rates: -2.9 gives -2, not -3. A product of
// 5e9 does not fit in 32 bits and stops at 2147483647. NaN has to be caught before the conversion,
// as casting it to an integer is undefined.
TEST(Payout, IsAFloatProductTruncatedTowardZeroAndSaturating) {
    struct Case {
        float rate;
        int64_t ingredients;
        int32_t coins;
    };
    const Case cases[] = {
        {12.5f, 7, 87}, {0.0f, 5, 0},          {2.9f, 1, 2},
        {-2.9f, 1, -2}, {1e9f, 5, 2147483647}, {std::numeric_limits<float>::quiet_NaN(), 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameController::CoinsFor(c.rate, c.ingredients), c.coins)
            << c.rate << " x " << c.ingredients;
}

}  // namespace
