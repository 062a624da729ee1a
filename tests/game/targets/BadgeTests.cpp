// The numbers a bird wears (its colour count and its soft-match number) stay upright on screen
// while the bird spins on the win and wobbles before it, on the first puzzle as shipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/flow/GameManager.h"
#include "game/targets/Bird.h"
#include "tests/support/ShippedGame.h"

using Tintwell::Core::Bird;

namespace {

// Each test sets the window it plays on.
using BirdBadges = testsupport::ShippedGameTest;

float Dot(engine::Vector3 a, engine::Vector3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

TEST_F(BirdBadges, StayUprightThroughTheWobbleAndTheWinSpin) {
    testsupport::OpenShippedGame(1080, 2340);
    ASSERT_TRUE(engine::SceneManager::LoadScene(
        testsupport::PlayableBuildIndices().at(testsupport::FirstPuzzle)));
    engine::Engine::RunFrame(1.0f / 60);
    const std::vector<Bird*> birds = engine::FindAll<Bird>();
    ASSERT_FALSE(birds.empty());
    struct Badge {
        const engine::RectTransform* rect;
        engine::Vector3 up;
    };
    std::vector<Badge> badges;
    std::vector<engine::Vector3> restRight;
    for (Bird* b : birds) {
        for (const engine::Text* t : {b->countHintText, b->softMatchCountText})
            if (t)
                badges.push_back(
                    {t->rectTransform(), t->rectTransform()->rotation() * engine::Vector3::Up()});
        restRight.push_back(b->transform()->rotation() * engine::Vector3::Right());
    }
    ASSERT_GE(badges.size(), birds.size());

    float leastBadge = 1, leastBird = 1;
    for (int f = 0; f < 60; ++f) {
        if (f == 30) Tintwell::Managers::GameManager::onLevelSuccess.Invoke();
        engine::Engine::RunFrame(1.0f / 60);
        for (const Badge& badge : badges)
            leastBadge =
                std::min(leastBadge, Dot(badge.rect->rotation() * engine::Vector3::Up(), badge.up));
        for (size_t i = 0; i < birds.size(); ++i)
            leastBird = std::min(
                leastBird,
                Dot(birds[i]->transform()->rotation() * engine::Vector3::Right(), restRight[i]));
    }
    EXPECT_LT(leastBird, 0.0f) << "the birds never spun, so the check saw nothing";
    EXPECT_GT(leastBadge, 0.9999f);
}

}  // namespace
