// The shop bar of the shipped levels: every level scene carries the three buttons and a reset
// layout for each of its shapes, and on the first puzzle a bought rainbow, a drag undone by the
// reset button and the prices behave as on any board.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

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
#include "engine/physics/Physics.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"
#include "game/GameTypes.h"
#include "game/board/DraggableRainbow.h"
#include "game/board/GameController.h"
#include "game/board/ShaderController.h"
#include "game/shop/RainbowButton.h"
#include "game/shop/ShapeReRoller.h"
#include "game/shop/ShapeReSetter.h"
#include "tests/support/ContentRoot.h"
#include "tests/support/ShippedGame.h"

using namespace Tintwell::Core;
using engine::Vector3;

namespace {

class ShopLevel : public testsupport::ShippedGameTest {
protected:
    void SetUp() override {
        ShippedGameTest::SetUp();
        if (HasFatalFailure()) return;
        engine::Audio::SetBackend(std::make_unique<engine::AudioBackendNull>(true));
        engine::Prefs::UseMemory();
    }

    static void Frame() { engine::Engine::RunFrame(1.0f / 60.0f); }
    // Loads a scene of the build list and runs its first frame.
    static void Open(int buildIndex) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(buildIndex));
        Frame();
        Frame();
    }
    static engine::Vector2 ScreenOf(Vector3 world) {
        const Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    static void Touch(engine::Input::RawKind kind, engine::Vector2 at) {
        engine::Input::QueueTouch(kind, 0, at);
        Frame();
    }
    // A tap on a HUD element where it is drawn (an overlay element's world position is its
    // screen position).
    static void TapOn(const engine::Component* widget) {
        const Vector3 p = widget->transform()->position();
        Touch(engine::Input::RawKind::Down, {p.x, p.y});
        Touch(engine::Input::RawKind::Up, {p.x, p.y});
    }
};

TEST_F(ShopLevel, EveryLevelHasTheShopBarAndALayoutPlaceForEachShape) {
    int levels = 0;
    for (int i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i) {
        const std::string path = engine::SceneManager::GetScenePathByBuildIndex(i);
        if (path.find("Level") == std::string::npos) continue;
        SCOPED_TRACE(path);
        Open(i);
        ++levels;
        // Tutorial levels keep buttons hidden until their lesson shows them.
        auto* rainbow = engine::FindFirst<Tintwell::UI::RainbowButton>(true);
        auto* reroller = engine::FindFirst<Tintwell::UI::ShapeReRoller>(true);
        auto* resetter = engine::FindFirst<Tintwell::UI::ShapeReSetter>(true);
        ASSERT_TRUE(rainbow && reroller && resetter);
        for (const Tintwell::UI::PurchasableButton* b :
             {static_cast<Tintwell::UI::PurchasableButton*>(rainbow),
              static_cast<Tintwell::UI::PurchasableButton*>(reroller),
              static_cast<Tintwell::UI::PurchasableButton*>(resetter)}) {
            ASSERT_TRUE(b->button && b->priceText);
            EXPECT_EQ(b->priceText->text(), "$0");
            EXPECT_TRUE(b->button->interactable());
        }
        // At rest the layout is the level's own start: a reset before any move changes nothing.
        const GameController* controller = engine::FindFirst<GameController>();
        ASSERT_GE(resetter->resetPositionData->positions.size(), controller->Shapes().size());
        auto* shaders = engine::FindFirst<ShaderController>();
        const auto before = shaders->GetPositions();
        // Every shipped layout is anchored on the board.
        EXPECT_FALSE(resetter->resetPositionData->HasScreenOrigin());
        const Vector3 o = resetter->resetPositionData->origin;
        for (size_t s = 0; s < controller->Shapes().size(); ++s) {
            const Vector3 p = resetter->resetPositionData->positions[s];
            EXPECT_NEAR(o.x + p.x, before[s].x, 1e-4f) << "shape " << s;
            EXPECT_NEAR(o.z + p.z, before[s].z, 1e-4f) << "shape " << s;
        }
    }
    EXPECT_GE(levels, 7);
}

TEST_F(ShopLevel, OnTheFirstPuzzleARainbowIsBoughtAndTheResetUndoesADrag) {
    const std::vector<int> playable = testsupport::PlayableBuildIndices();
    ASSERT_GT(playable.size(), static_cast<size_t>(testsupport::FirstPuzzle));
    const int first = playable[testsupport::FirstPuzzle];
    Open(first);
    auto* controller = engine::FindFirst<GameController>();
    auto* shaders = engine::FindFirst<ShaderController>();
    auto* rainbow = engine::FindFirst<Tintwell::UI::RainbowButton>();
    auto* resetter = engine::FindFirst<Tintwell::UI::ShapeReSetter>();
    const engine::Vector4 start = shaders->GetPositions()[0];

    TapOn(rainbow->button);
    ASSERT_EQ(DraggableRainbow::Active().size(), 1u);
    EXPECT_EQ(rainbow->priceText->text(), "$100");
    EXPECT_FALSE(rainbow->button->interactable());
    EXPECT_EQ(engine::Prefs::GetInt("Rainbow"), 1);
    // Under the screen's centre, which the framed camera need not put on the board's origin.
    const Vector3 at = DraggableRainbow::Active()[0]->TransForm()->position();
    const Vector3 centre = engine::Camera::main()->ScreenToWorldPoint(
        {engine::Screen::width * 0.5f, engine::Screen::height * 0.5f, 10});
    EXPECT_NEAR(at.x, centre.x, 1e-4f);
    EXPECT_NEAR(at.z, centre.z, 1e-4f);

    // Drag the first shape a little way, then let the reset put it back.
    const engine::Vector2 from = ScreenOf({start.x, 0, start.z});
    Touch(engine::Input::RawKind::Down, from);
    for (int i = 1; i <= 5; ++i)
        Touch(engine::Input::RawKind::Move, {from.x, from.y - 12.0f * static_cast<float>(i)});
    Touch(engine::Input::RawKind::Up, {from.x, from.y - 60});
    ASSERT_LT(shaders->GetPositions()[0].z, start.z - 0.3f);

    TapOn(resetter->button);
    const engine::Vector4 back = shaders->GetPositions()[0];
    EXPECT_NEAR(back.x, start.x, 1e-4f);
    EXPECT_NEAR(back.z, start.z, 1e-4f);
    EXPECT_NEAR(controller->Draggables()[0]->TransForm()->position().z, start.z, 1e-4f);
    EXPECT_EQ(engine::Prefs::GetInt("ResetShape"), 1);
    EXPECT_EQ(controller->SolvedBirdCount(), 0);
}

}  // namespace
