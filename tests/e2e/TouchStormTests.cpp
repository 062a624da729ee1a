// A touch storm over every shipped level: a seeded script of presses, moves, lifts, cancels and
// drags of up to three fingers, anywhere on the screen (HUD, shop bar and panels included) and
// from shapes onto birds, fed through the scripted-input path into the real content on a real
// SQLite store. After every frame the coin and level invariants must hold; the sanitizer build
// watches memory meanwhile. Every failure names the level and its storm's seed, so it replays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackendNull.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/input/InputScript.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Screen.h"
#include "game/GameTypes.h"
#include "game/board/GameController.h"
#include "game/board/ShaderController.h"
#include "game/camera/CameraController.h"
#include "game/economy/CoinManager.h"
#include "game/flow/SceneController.h"
#include "game/boot/Transition.h"
#include "game/shop/EconomyData.h"
#include "game/shop/EconomyManager.h"
#include "game/shop/ResetPositionData.h"
#include "game/shop/ShapeReSetter.h"
#include "game/targets/Bird.h"
#include "tests/support/ContentRoot.h"
#include "tests/support/ShippedGame.h"

using nlohmann::json;
using Tintwell::Core::GameController;
using Tintwell::Managers::CameraController;
using Tintwell::Managers::EconomyManager;
using Tintwell::Managers::SceneController;

namespace {

const std::string Content = testsupport::ShippedContent().string();
constexpr int Width = 540, Height = 960;
// The storm's tap on the reset button, and a frame soon after it by which the shapes are back.
constexpr int ResetTapFrame = 152, ResetCheckFrame = 158;

json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return json::parse(in);
}

// Board points worth aiming at in a level: where its shapes start and where its birds sit.
struct Targets {
    std::vector<std::pair<float, float>> shapes, birds;
};

Targets TargetsOf(const std::string& scenePath) {
    Targets t;
    const json scene = ReadJson(Content + "/" + scenePath);
    for (const auto& o : scene["objects"])
        for (const auto& c : o.value("components", json::array())) {
            if (c["type"] == "GameController")
                for (const auto& s : c["shapes"])
                    t.shapes.emplace_back(s["Position"][0].get<float>(),
                                          s["Position"][2].get<float>());
            if (c["type"] == "Bird" && o.contains("transform") &&
                o["transform"].contains("position"))
                t.birds.emplace_back(o["transform"]["position"][0].get<float>(),
                                     o["transform"]["position"][2].get<float>());
        }
    return t;
}

// Noise from frame `from` to `to`: each frame, each of three fingers may land, move, lift or be
// cancelled, anywhere on the screen and a quarter of the time on the HUD's bars; now and then
// the first finger drags from a shape's start onto a bird instead. Every finger is up at `to`.
// Board points go through the level's camera, which the boot scene does not have: the first frames
// are the boot and the level's load, as in the solutions.
constexpr int FirstBoardFrame = 30;

void Noise(json& steps, std::mt19937& rng, int from, int to, const Targets& targets) {
    std::uniform_real_distribution<float> unit(0, 1);
    const auto screenPoint = [&]() -> json {
        const float r = unit(rng);
        if (r < 0.02f)  // as far out as a script may reach: huge deltas and pinches
            return {unit(rng) < 0.5f ? -1e6f : 1e6f, unit(rng) < 0.5f ? -1e6f : 1e6f};
        if (r < 0.27f)  // the shop bar and the top bar, where the buttons are
            return {unit(rng) * Width,
                    unit(rng) < 0.5f ? unit(rng) * 60 : Height - unit(rng) * 130};
        return {-20 + unit(rng) * (Width + 40), -20 + unit(rng) * (Height + 40)};
    };
    const auto near = [&](const std::vector<std::pair<float, float>>& points) -> json {
        const auto& p = points[static_cast<size_t>(rng() % points.size())];
        return {p.first + (unit(rng) - 0.5f) * 0.4f, p.second + (unit(rng) - 0.5f) * 0.4f};
    };
    bool down[3] = {false, false, false};
    int busyUntil = -1;  // finger 0 is in a drag until then
    for (int f = from; f < to; ++f) {
        for (int finger = 0; finger < 3; ++finger) {
            if (finger == 0 && f < busyUntil) continue;
            const float r = unit(rng);
            json step = {{"frame", f}, {"space", "screen"}};
            if (!down[finger]) {
                if (finger == 0 && r < 0.04f && !targets.shapes.empty() && !targets.birds.empty() &&
                    f + 24 < to && f >= FirstBoardFrame) {
                    const int frames = 2 + static_cast<int>(rng() % 20);
                    step["space"] = "board";
                    step["drag"] = {{"finger", 0},
                                    {"from", near(targets.shapes)},
                                    {"to", near(targets.birds)},
                                    {"frames", frames}};
                    busyUntil = f + frames + 2;
                } else if (r < (finger == 0 ? 0.2f : 0.04f)) {
                    step["down"] = {{"finger", finger}, {"at", screenPoint()}};
                    down[finger] = true;
                } else {
                    continue;
                }
            } else if (r < 0.12f) {
                // Lifted where it was, or moved and lifted in the same frame.
                step["up"] = {{"finger", finger}};
                const float where = unit(rng);
                if (where < 0.33f) {
                    step["up"]["at"] = screenPoint();
                } else if (where < 0.66f && !targets.birds.empty() && f >= FirstBoardFrame) {
                    step["space"] = "board";
                    step["up"]["at"] = near(targets.birds);
                }
                down[finger] = false;
            } else if (r < 0.14f) {
                step["cancel"] = {{"finger", finger}};
                down[finger] = false;
            } else if (r < 0.8f) {
                step["move"] = {{"finger", finger}, {"at", screenPoint()}};
            } else {
                continue;
            }
            steps.push_back(step);
        }
    }
    for (int finger = 0; finger < 3; ++finger)
        if (down[finger])
            steps.push_back({{"frame", to}, {"space", "screen"}, {"up", {{"finger", finger}}}});
}

// A level's storm: noise, a tap on the reset button (the shapes go back to their start), the
// level's own solution (matches, coins, the win panel and its next button), then noise on
// whatever is showing. Returns the script and sets `frames` to its length.
json Storm(uint32_t seed, const std::string& level, int& frames) {
    std::mt19937 rng(seed);
    const Targets targets = TargetsOf("scenes/" + level + ".json");
    json steps = json::array();
    Noise(steps, rng, 0, 150, targets);
    // The reset button, wherever the level shows it (skipped where it is hidden).
    steps.push_back({{"frame", ResetTapFrame}, {"tap", {{"on", "Reset Button"}}}});
    const json solution = ReadJson(Content + "/solutions/" + level + ".json");
    size_t lastDrag = 0;
    for (size_t i = 0; i < solution["steps"].size(); ++i)
        if (solution["steps"][i].contains("drag")) lastDrag = i;
    int start = 160, end = start;
    for (size_t i = 0; i < solution["steps"].size(); ++i) {
        json step = solution["steps"][i];
        if (step.contains("quit")) continue;
        if (!step.contains("space")) step["space"] = solution.value("space", "screen");
        step["frame"] = start + step["frame"].get<int>();
        if (i == lastDrag && step.contains("drag")) {
            // The winning drag is first flicked: carried onto its place, then moved 2 units
            // aside and lifted in the same frame. It must not count where it was carried; a
            // second drag from where it rests then finishes the level.
            const json drag = step["drag"];
            const int at = step["frame"].get<int>(), n = drag.value("frames", 10);
            const float fx = drag["from"][0].get<float>(), fz = drag["from"][1].get<float>();
            const float tx = drag["to"][0].get<float>(), tz = drag["to"][1].get<float>();
            const json off = {tx > 0 ? tx - 2 : tx + 2, tz};
            steps.push_back({{"frame", at}, {"space", "board"}, {"down", {{"at", {fx, fz}}}}});
            for (int k = 1; k <= n; ++k) {
                const float t = static_cast<float>(k) / static_cast<float>(n);
                steps.push_back({{"frame", at + k},
                                 {"space", "board"},
                                 {"move", {{"at", {fx + (tx - fx) * t, fz + (tz - fz) * t}}}}});
            }
            steps.push_back({{"frame", at + n + 1}, {"space", "board"}, {"up", {{"at", off}}}});
            start += n + 10;
            step["frame"] = at + n + 10;
            step["drag"]["from"] = off;
        }
        end = std::max(end, step["frame"].get<int>() + 40);
        steps.push_back(step);
    }
    Noise(steps, rng, end, end + 150, targets);
    frames = end + 160;
    return {{"space", "screen"}, {"steps", steps}};
}

class TouchStorm : public ::testing::Test {
protected:
    void SetUp() override {
        data = std::filesystem::temp_directory_path() /
               ("tw_storm_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        NewRun();
    }
    // What a new process of the game starts from: fresh static state, the shipped content and
    // the store the last run left in the data dir.
    void NewRun() {
        engine::Prefs::Close();
        testsupport::OpenShippedGame(Width, Height);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(engine::Prefs::OpenFile(data.string()));
        engine::Audio::SetBackend(std::make_unique<engine::AudioBackendNull>(false));
    }
    void TearDown() override {
        engine::InputScript::Reset();
        engine::Statics::ResetAll();
        engine::Prefs::Close();
        std::filesystem::remove_all(data);
    }

    // What held after the last frame, to judge this one's changes against.
    struct Seen {
        engine::LifeToken level;  // the level's board controller
        int coins = 0, solved = 0, purchases = 0, shown = 0;
        std::vector<Tintwell::Core::Bird*> unsolved;
    };

    static int Purchases() {
        return EconomyManager::RainbowEconomyData().CurrentLevel() +
               EconomyManager::RerollShapeEconomyData().CurrentLevel() +
               EconomyManager::ResetShapeEconomyData().CurrentLevel();
    }

    // The invariants of one frame; "" when they hold.
    static std::string Check(Seen& seen) {
        std::ostringstream bad;
        const int playable = static_cast<int>(SceneController::playableSceneIndexes.size());
        const int position = SceneController::currentLevelIndex;
        if (position < 0 || position >= playable)
            bad << "level position " << position << " outside the " << playable << " levels; ";
        const int shown = SceneController::UILevelIndex();
        if (shown < 1 || shown < seen.shown || shown > seen.shown + 1)
            bad << "shown level went from " << seen.shown << " to " << shown << "; ";
        if (engine::Prefs::HasKey("levelKey")) {
            const int stored = engine::Prefs::GetInt("levelKey");
            if (stored < 0 || stored >= playable) bad << "stored level position " << stored << "; ";
            // A won level has stored the next one's number already.
            const int expected = shown + (SceneController::AdvanceStored() ? 1 : 0);
            if (engine::Prefs::GetInt("fakeLevelKey") != expected)
                bad << "stored level number differs from the shown one; ";
        }
        seen.shown = shown;

        GameController* gc = engine::FindFirst<GameController>();
        Tintwell::CoinManager* wallet = engine::FindFirst<Tintwell::CoinManager>();
        if (!gc || !wallet) return bad.str();  // between scenes
        const int coins = wallet->TotalCoins();
        const int solved = gc->SolvedBirdCount();
        const int purchases = Purchases();
        if (coins < 0) bad << "negative balance " << coins << "; ";
        if (engine::Prefs::GetInt(Tintwell::CoinManager::COIN_KEY, 0) != coins)
            bad << "stored balance " << engine::Prefs::GetInt(Tintwell::CoinManager::COIN_KEY, 0)
                << " differs from the wallet's " << coins << "; ";
        if (solved < 0 || solved > gc->TotalBirdCount() ||
            static_cast<int>(gc->BirdsInScene().size()) != gc->TotalBirdCount() - solved)
            bad << "birds: " << solved << " solved of " << gc->TotalBirdCount() << " with "
                << gc->BirdsInScene().size() << " left; ";
        if (engine::IsAlive(seen.level)) {  // the same level as last frame
            if (coins > seen.coins && solved == seen.solved)
                bad << "coins rose from " << seen.coins << " to " << coins << " without a match; ";
            if (coins < seen.coins && purchases == seen.purchases)
                bad << "coins fell from " << seen.coins << " to " << coins
                    << " without a purchase; ";
            if (solved < seen.solved) bad << "solved birds fell; ";
            // What was paid for is met on the board as the player now sees it.
            const auto& left = gc->BirdsInScene();
            for (Tintwell::Core::Bird* b : seen.unsolved)
                if (std::find(left.begin(), left.end(), b) == left.end() &&
                    !b->GetColorMatchResult())
                    bad << "bird '" << b->gameObject()->name() << "' solved but not met; ";
        }
        if (purchases < seen.purchases) bad << "a price ladder went down; ";
        for (const engine::Vector4& p :
             gc->GetComponent<Tintwell::Core::ShaderController>()->GetPositions())
            if (!std::isfinite(p.x) || !std::isfinite(p.z)) bad << "a shape left the board; ";
        if (const CameraController* cam = engine::FindFirst<CameraController>(); cam && cam->vCam) {
            const float size = cam->vCam->lens.orthographicSize;
            const engine::Vector3 at = cam->transform()->position();
            if (!(size >= cam->zoomMin && size <= cam->zoomMax) && !cam->tutorialLocked)
                bad << "lens size " << size << "; ";
            if (!std::isfinite(at.x) || !std::isfinite(at.z)) bad << "view position; ";
        }
        seen = {gc->gameObject()->GetLifeToken(), coins, solved, purchases, shown,
                gc->BirdsInSceneAs<Tintwell::Core::Bird>()};
        return bad.str();
    }

    // Where the reset button is shown, the tap on it put every shape back on its layout place;
    // returns whether it was shown.
    static bool ExpectShapesAtTheResetLayout() {
        const auto* resetter = engine::FindFirst<Tintwell::UI::ShapeReSetter>();
        const GameController* gc = engine::FindFirst<GameController>();
        if (!resetter || !gc) return false;
        const auto& slots = gc->GetComponent<Tintwell::Core::ShaderController>()->GetPositions();
        const engine::Vector3 o = resetter->resetPositionData->origin;
        for (size_t i = 0; i < gc->Shapes().size(); ++i) {
            const engine::Vector3 p = resetter->resetPositionData->positions[i];
            EXPECT_NEAR(slots[i].x, o.x + p.x, 1e-3f) << "shape " << i << " after the reset";
            EXPECT_NEAR(slots[i].z, o.z + p.z, 1e-3f) << "shape " << i << " after the reset";
        }
        return true;
    }

    std::filesystem::path data;
};

TEST_F(TouchStorm, EveryLevelKeepsItsCoinAndLevelInvariants) {
    const uint32_t seed = 20261225;
    std::vector<std::string> levels;
    for (int i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i) {
        const std::string path = engine::SceneManager::GetScenePathByBuildIndex(i);
        if (path.find("Level") != std::string::npos || path.find("level") != std::string::npos)
            levels.push_back(std::filesystem::path(path).stem().string());
    }
    ASSERT_FALSE(levels.empty());
    int advanced = 0, solved = 0, resets = 0;
    for (size_t position = 0; position < levels.size(); ++position) {
        const uint32_t stormSeed = seed + static_cast<uint32_t>(position);
        SCOPED_TRACE(levels[position] + ", storm seed " + std::to_string(stormSeed));
        // A new run of the game, with this level played.
        NewRun();
        if (HasFatalFailure()) return;
        std::string error;
        engine::Random::InitState(stormSeed);
        Tintwell::Transition::SetStartPosition(static_cast<int>(position));
        int frames = 0;
        ASSERT_TRUE(engine::InputScript::Parse(Storm(stormSeed, levels[position], frames).dump(),
                                               "storm.json", &error))
            << error;
        ASSERT_TRUE(engine::SceneManager::LoadScene(0));
        Seen seen;
        seen.shown = engine::Prefs::GetInt("fakeLevelKey", 1);
        const int shownAtStart = seen.shown;
        for (int f = 0; f < frames; ++f) {
            engine::Engine::RunFrame(1.0f / 60.0f);
            ASSERT_FALSE(engine::Engine::quitRequested()) << "frame " << f;
            if (f == ResetCheckFrame) resets += ExpectShapesAtTheResetLayout();
            const int before = seen.solved;
            const bool sameLevel = engine::IsAlive(seen.level);
            const std::string broken = Check(seen);
            ASSERT_EQ(broken, "") << "frame " << f;
            if (sameLevel) solved += seen.solved - before;
        }
        advanced += SceneController::UILevelIndex() - shownAtStart;
    }
    // The storm is meant to reach the shop, the matches and the end panels, not just the board.
    EXPECT_GT(Purchases(), 0);
    EXPECT_GT(solved, 0);
    EXPECT_GT(advanced, 0);
    EXPECT_GT(resets, 0) << "the reset tap never found its button";
    std::printf("touch storm: %zu levels, %d birds solved, %d levels advanced, %d purchases\n",
                levels.size(), solved, advanced, Purchases());
}

}  // namespace
