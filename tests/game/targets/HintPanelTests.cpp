// The recipe hint as a player reads it, on the shipped levels: every colour of the palette gives
// a dot whose edge stands out from the hint panel by at least 3:1 (a white dot on the cream panel
// included), and every bird's panel opens on a side where it covers no other bird.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/board/ColorData.h"
#include "game/targets/Bird.h"
#include "game/targets/HintController.h"
#include "tests/support/Contrast.h"
#include "tests/support/ShippedGame.h"

using namespace Tintwell::Core;

namespace {

// Each test sets the window it plays on.
using HintPanel = testsupport::ShippedGameTest;

void Open(int level) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(level));
    for (int f = 0; f < 3; ++f) engine::Engine::RunFrame(1.0f / 60);
}

TEST_F(HintPanel, EveryPaletteColourGivesADotThatStandsOutFromThePanel) {
    testsupport::OpenShippedGame(1080, 2340);
    Open(testsupport::PlayableBuildIndices().at(testsupport::FirstPuzzle));
    const HintPresenter* presenter = engine::FindFirst<HintPresenter>(true);
    ASSERT_TRUE(presenter && presenter->backgroundPanelRect);
    const auto* panel = presenter->rectToManipulate->gameObject()->GetComponent<engine::Image>();
    ASSERT_NE(panel, nullptr);
    // A dot as the presenter made it, and what draws at its rim: an edge child spanning the dot
    // when there is one, else the dot's own colour.
    ASSERT_GT(presenter->backgroundPanelRect->childCount(), 0);
    const engine::Transform* dot = presenter->backgroundPanelRect->GetChild(0);
    const engine::Image* edge = nullptr;
    for (const engine::Transform* c : dot->children()) {
        const auto* image = c->gameObject()->GetComponent<engine::Image>();
        const auto* rt = dynamic_cast<const engine::RectTransform*>(c);
        if (image && rt && c->gameObject()->activeSelf() &&
            image->shape == engine::ImageShape::Ring && rt->anchorMin() == engine::Vector2{0, 0} &&
            rt->anchorMax() == engine::Vector2{1, 1} && rt->sizeDelta().x >= 0)
            edge = image;
    }
    int colours = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(testsupport::ShippedContent() / "assets/colors")) {
        const std::string rel = "assets/colors/" + entry.path().filename().string();
        const auto* colour = engine::AssetDatabase::Load<ColorData>(rel);
        ASSERT_NE(colour, nullptr) << rel;
        ++colours;
        const engine::Color rim = edge ? edge->color : colour->Color();
        EXPECT_GE(testsupport::Contrast(rim, panel->color), 3.0f) << rel;
    }
    EXPECT_GE(colours, 5);
}

TEST_F(HintPanel, EachBirdsPanelOpensWhereItCoversNoOtherBird) {
    testsupport::OpenShippedGame(1080, 2340);
    int checked = 0;
    for (int level : testsupport::PlayableBuildIndices()) {
        SCOPED_TRACE(engine::SceneManager::GetScenePathByBuildIndex(level));
        Open(level);
        const std::vector<Bird*> birds = engine::FindAll<Bird>();
        for (HintPresenter* presenter : engine::FindAll<HintPresenter>(true)) {
            const Bird* own = presenter->gameObject()->GetComponentInParent<Bird>(true);
            ASSERT_NE(own, nullptr);
            presenter->PlaceClearOfOtherBirds();
            engine::Vector3 c[4];
            presenter->rectToManipulate->GetWorldCorners(c);
            const float x0 = std::min(c[0].x, c[2].x), x1 = std::max(c[0].x, c[2].x);
            const float z0 = std::min(c[0].z, c[2].z), z1 = std::max(c[0].z, c[2].z);
            for (const Bird* other : birds) {
                if (other == own) continue;
                const engine::Vector3 at = other->transform()->position();
                const float r = other->Footprint();
                const float nx = std::clamp(at.x, x0, x1), nz = std::clamp(at.z, z0, z1);
                EXPECT_GE((nx - at.x) * (nx - at.x) + (nz - at.z) * (nz - at.z), r * r)
                    << own->gameObject()->name() << "'s panel covers "
                    << other->gameObject()->name();
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 30);
}

}  // namespace
