// The shipped content in this process: boot, the stored level, its HUD and panels, on a real
// SQLite store in a temp data dir and the scripted-input path; what the executable's runs can
// only show from outside (labels, panels, the progress bar) is looked at here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Registry.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackendNull.h"
#include "engine/audio/AudioTypes.h"
#include "engine/camera_rig/CameraBrain.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Screen.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "game/GameTypes.h"
#include "game/board/GameController.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelCounterUI.h"
#include "game/flow/LevelTransitionUI.h"
#include "game/flow/RetryOnButtonClick.h"
#include "game/targets/Bird.h"
#include "game/targets/BirdCounter.h"
#include "game/targets/LevelProgressionSlider.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ContentRoot.h"
#include "tests/support/ShippedGame.h"

using namespace Tintwell::Core;
using Tintwell::Managers::GameManager;

namespace {

const std::string Content = std::string(TW_SOURCE_DIR) + "/content";

class LevelFlow : public testsupport::ShippedGameTest {
protected:
    void SetUp() override {
        ShippedGameTest::SetUp();
        if (HasFatalFailure()) return;
        engine::Audio::SetBackend(std::make_unique<engine::AudioBackendNull>(true));
        data = std::filesystem::temp_directory_path() /
               ("tw_flow_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        ASSERT_TRUE(engine::Prefs::OpenFile(data.string()));
    }
    void TearDown() override {
        engine::Statics::ResetAll();
        engine::Prefs::Close();
        std::filesystem::remove_all(data);
    }

    static void Frame() { engine::Engine::RunFrame(1.0f / 60.0f); }
    // Boots as the executable does and runs until the stored level has had its first frame.
    // Without a position the first puzzle is stored, after the tutorial levels, still shown as
    // level 1 (its birds keep the stored keys of level 1).
    void Boot(int position = FirstPuzzle) {
        if (position >= 0) engine::Prefs::SetInt("levelKey", position);
        ASSERT_TRUE(engine::SceneManager::LoadScene(0));
        for (int i = 0; i < 20 && !engine::FindFirst<GameController>(); ++i) Frame();
        ASSERT_NE(engine::FindFirst<GameController>(), nullptr);
        Frame();
    }
    static Bird* BirdNamed(const std::string& name) {
        for (Bird* b : engine::FindAll<Bird>(true))
            if (b->gameObject()->name() == name) return b;
        return nullptr;
    }
    static engine::Text* LevelLabel() {
        return engine::FindFirst<Tintwell::UI::LevelCounterUI>()->currentLevelText;
    }

    std::filesystem::path data;
    static constexpr int FreshInstall = -1;
    static constexpr int FirstPuzzle = 6;  // Level01, after the six tutorial levels
    // The playable position of the first puzzle with at least four birds, wherever it stands.
    static int FourBirdPuzzle() {
        const std::vector<int> playable = testsupport::PlayableBuildIndices();
        for (size_t p = FirstPuzzle; p < playable.size(); ++p) {
            std::ifstream in(testsupport::ShippedContent() /
                             engine::SceneManager::GetScenePathByBuildIndex(playable[p]));
            const std::string text{std::istreambuf_iterator<char>(in), {}};
            size_t birds = 0;
            for (size_t at = text.find("\"type\": \"Bird\""); at != std::string::npos;
                 at = text.find("\"type\": \"Bird\"", at + 1))
                ++birds;
            if (birds >= 4) return static_cast<int>(p);
        }
        ADD_FAILURE() << "no puzzle with four birds";
        return FirstPuzzle;
    }
    static Bird* BirdNumbered(int n) {
        for (Bird* b : engine::FindAll<Bird>(true))
            if (b->BirdCountInLevel == n) return b;
        return nullptr;
    }
    // The start of the level's first shape, where a press picks it (no shape lies over it).
    static engine::Vector2 FirstShapeOnScreen() {
        const engine::Vector4 p = engine::FindFirst<GameController>()->Shapes()[0].Position();
        const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint({p.x, 0, p.z});
        return {s.x, s.y};
    }
};

TEST_F(LevelFlow, AFreshInstallShowsLevelOneAndItsSolutionOpensTheWinPanel) {
    Boot(FreshInstall);
    if (HasFatalFailure()) return;
    // A new player starts with the first tutorial level.
    EXPECT_NE(engine::SceneManager::GetActiveScene()->path().find("TutorialLevel01"),
              std::string::npos);
    EXPECT_EQ(LevelLabel()->text(), "关卡 1");
    const int birds = static_cast<int>(engine::FindAll<Bird>().size());
    auto* ends = engine::FindFirst<Tintwell::UI::LevelTransitionUI>();
    ASSERT_NE(ends, nullptr);
    EXPECT_FALSE(ends->winPanel->activeSelf());

    int wins = 0;
    GameManager::onLevelSuccess.AddFunctor(this, [&] { ++wins; });
    std::string error;
    ASSERT_TRUE(engine::InputScript::Load(Content + "/solutions/TutorialLevel01.json", &error))
        << error;
    for (int i = 0; i < 2000 && !wins; ++i) Frame();
    ASSERT_EQ(wins, 1);
    EXPECT_TRUE(ends->winPanel->activeSelf());
    EXPECT_FALSE(ends->losePanel->activeSelf());
    EXPECT_GT(engine::Prefs::GetInt("coin"), 0);
    // The last birds still fly: the bar counts a bird when its flight ends, not at the match.
    auto* bar = engine::FindFirst<Tintwell::UI::LevelProgressionSlider>();
    EXPECT_LT(bar->countOnStart, birds);
    for (int i = 0; i < 90; ++i) Frame();
    EXPECT_EQ(bar->countOnStart, birds);
    EXPECT_FLOAT_EQ(bar->slider->value(), bar->slider->maxValue());

    // Two quick presses on the next button advance once; the store changes before the load.
    ends->nextButton->Press();
    ends->nextButton->Press();
    EXPECT_EQ(engine::Prefs::GetInt("fakeLevelKey"), 2);
    EXPECT_EQ(engine::Prefs::GetInt("levelKey"), 1);
    engine::InputScript::Reset();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_NE(engine::SceneManager::GetActiveScene()->path().find("TutorialLevel02"),
              std::string::npos);
    EXPECT_EQ(LevelLabel()->text(), "关卡 2");
}

TEST_F(LevelFlow, BirdsStoredSolvedStayHiddenAndTheProgressBarCountsThem) {
    engine::Prefs::SetBool(Bird::PrefKey(1, 0), true);
    engine::Prefs::SetBool(Bird::PrefKey(1, 1), true);
    Boot(FourBirdPuzzle());
    if (HasFatalFailure()) return;
    const int birds = static_cast<int>(engine::FindAll<Bird>(true).size());
    ASSERT_GE(birds, 4);
    for (int n = 0; n < birds; ++n)
        EXPECT_EQ(BirdNumbered(n)->gameObject()->activeSelf(), n >= 2) << "bird " << n;
    auto* bar = engine::FindFirst<Tintwell::UI::LevelProgressionSlider>();
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(bar->slider->maxValue(), birds);
    EXPECT_FLOAT_EQ(bar->slider->value(), 2);  // every bird, two of them solved
    EXPECT_EQ(engine::FindFirst<Tintwell::BirdCounter>()->birdCountText->text(), std::to_string(birds - 2));
}

TEST_F(LevelFlow, RetryClearsTheStoredBirdsAndReloadsTheLevelWhole) {
    engine::Prefs::SetBool(Bird::PrefKey(1, 0), true);
    const int position = FourBirdPuzzle();
    Boot(position);
    if (HasFatalFailure()) return;
    const size_t birds = engine::FindAll<Bird>(true).size();
    ASSERT_FALSE(BirdNumbered(0)->gameObject()->activeSelf());
    auto* retry = engine::FindFirst<Tintwell::UI::RetryOnButtonClick>();
    ASSERT_NE(retry, nullptr);
    retry->GetComponent<engine::Button>()->Press();
    EXPECT_FALSE(engine::Prefs::GetBool(Bird::PrefKey(1, 0)));
    for (int i = 0; i < 5; ++i) Frame();
    for (const Bird* b : engine::FindAll<Bird>(true))
        EXPECT_TRUE(b->gameObject()->activeSelf()) << b->gameObject()->name();
    EXPECT_EQ(engine::FindFirst<GameController>()->BirdsInScene().size(), birds);
    EXPECT_EQ(engine::Prefs::GetInt("levelKey", 0), position);  // a retry stores no change
}

TEST_F(LevelFlow, SteadyPlayOfALevelAllocatesNothing) {
    Boot();
    if (HasFatalFailure()) return;
    // Idle: birds sway, the HUD redraws. Then a shape held and moved under the finger.
    for (int i = 0; i < 60; ++i) Frame();
    long before = testsupport::AllocationCounter::count;
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(testsupport::AllocationCounter::count, before) << "idle";

    const engine::Vector2 shape = FirstShapeOnScreen();
    engine::Input::QueueTouch(engine::Input::RawKind::Down, 0, shape);
    for (int i = 0; i < 5; ++i) {
        engine::Input::QueueTouch(engine::Input::RawKind::Move, 0,
                                  shape + engine::Vector2{0, 2.0f * static_cast<float>(i)});
        Frame();
    }
    ASSERT_STREQ(engine::FindFirst<GameController>()->BehaviourName(), "HandleDraggableMovement");
    before = testsupport::AllocationCounter::count;
    for (int i = 0; i < 60; ++i) {
        engine::Input::QueueTouch(engine::Input::RawKind::Move, 0,
                                  shape + engine::Vector2{static_cast<float>(i % 30), 12.0f});
        Frame();
    }
    EXPECT_EQ(testsupport::AllocationCounter::count, before) << "dragging";
}

}  // namespace

TEST_F(LevelFlow, OneFingerOnTheEmptyBoardPansTheViewButADragOfAShapeDoesNot) {
    Boot();
    if (HasFatalFailure()) return;
    for (int i = 0; i < 60; ++i) Frame();  // the level-start zoom is over
    engine::Camera* cam = engine::Camera::main();
    const auto screen = [cam](float x, float z) {
        const engine::Vector3 p = cam->WorldToScreenPoint({x, 0, z});
        return engine::Vector2{p.x, p.y};
    };
    const auto drag = [&](engine::Vector2 from, engine::Vector2 by) {
        engine::Input::QueueTouch(engine::Input::RawKind::Down, 0, from);
        Frame();
        for (int i = 1; i <= 6; ++i) {
            engine::Input::QueueTouch(engine::Input::RawKind::Move, 0,
                                      from + by * (static_cast<float>(i) / 6.0f));
            Frame();
        }
        engine::Input::QueueTouch(engine::Input::RawKind::Up, 0, from + by);
        Frame();
        Frame();  // the rig takes the view's last position
    };
    // Between the birds, away from every shape: the view moves against the finger.
    const float x0 = cam->transform()->position().x;
    drag(screen(0, 0), {60, 0});
    const float x1 = cam->transform()->position().x;
    EXPECT_LT(x1, x0 - 0.01f);
    EXPECT_NEAR(cam->transform()->position().y, 10.0f, 1e-3f) << "the height stays pinned";
    // A drag that starts on a shape moves the shape, never the view.
    drag(FirstShapeOnScreen(), {60, 0});
    EXPECT_FLOAT_EQ(cam->transform()->position().x, x1);
}
