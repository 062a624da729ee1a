// A bought rainbow lands under the screen's centre, where a bird often sits: every bird still
// draws over it. Bought through the shop bar of the first puzzle as shipped, by a scripted tap.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/InputScript.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "game/board/DraggableRainbow.h"
#include "game/targets/Bird.h"
#include "tests/support/ShippedGame.h"

namespace {

// Each test sets the window it plays on.
using RainbowOverBird = testsupport::ShippedGameTest;

TEST_F(RainbowOverBird, EveryBirdDrawsOverABoughtRainbowWhichLandsUnderTheScreenCentre) {
    testsupport::OpenShippedGame(1080, 2340);
    ASSERT_TRUE(engine::SceneManager::LoadScene(
        testsupport::PlayableBuildIndices().at(testsupport::FirstPuzzle)));
    for (int f = 0; f < 45; ++f) engine::Engine::RunFrame(1.0f / 60);
    std::string error;
    ASSERT_TRUE(engine::InputScript::Parse(
        R"({"steps": [{"frame": 0, "tap": {"on": "Rainbow Button"}}]})", "buy.json", &error))
        << error;
    for (int f = 0; f < 5; ++f) engine::Engine::RunFrame(1.0f / 60);
    const auto& rainbows = Tintwell::Core::DraggableRainbow::Active();
    ASSERT_EQ(rainbows.size(), 1u) << "the first puzzle's rainbow is meant to be free";
    const engine::Vector3 at = rainbows[0]->transform()->position();
    const engine::Vector3 centre = engine::Camera::main()->WorldToScreenPoint(at);
    EXPECT_NEAR(centre.x, engine::Screen::width / 2.0f, 1.0f);
    EXPECT_NEAR(centre.y, engine::Screen::height / 2.0f, 1.0f);

    const auto* rainbow = rainbows[0]->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(rainbow, nullptr);
    for (Tintwell::Core::Bird* bird : engine::FindAll<Tintwell::Core::Bird>()) {
        const auto* body = bird->GetComponent<engine::MeshRenderer>();
        ASSERT_TRUE(body && body->sharedMaterial());
        // Drawn later: a later queue, or the same queue and a higher sorting order.
        const int q = body->sharedMaterial()->renderQueue(),
                  rq = rainbow->sharedMaterial()->renderQueue();
        EXPECT_TRUE(q > rq || (q == rq && body->sortingOrder > rainbow->sortingOrder))
            << bird->gameObject()->name();
    }
}

}  // namespace
