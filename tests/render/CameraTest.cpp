// The board camera's conversions: an orthographic camera 10 units above the board looking
// straight down (-y), half height 5, at a portrait and a landscape window. Expected points are
// worked out by hand: the screen's x runs along world +x, its y along world +z.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Screen.h"

namespace rendertest {
namespace {

using engine::Vector2;
using engine::Vector3;

// World units to 1e-4; pixels (up to 1920, in floats) to a thousandth of a pixel.
void ExpectNear(Vector3 got, Vector3 want, const std::string& what, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

class CameraTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Statics::ResetAll();
        engine::Runtime::AddScene(std::make_unique<engine::Scene>("camera_test"));
        engine::GameObject* go = engine::GameObject::Create("Main Camera");
        go->transform()->SetPosition({0, 10, 0});
        go->transform()->SetEulerAngles({90, 0, 0});
        cam = go->AddComponent<engine::Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 5;
    }
    void TearDown() override { engine::Statics::ResetAll(); }
    engine::Camera* cam = nullptr;
};

TEST_F(CameraTest, ScreenPointsToBoardPointsAndRaysAtTwoWindowSizes) {
    struct Case {
        int width, height;
        Vector2 screen;
        Vector3 world;  // on the plane 10 units in front of the camera: the board, y = 0
    };
    const std::vector<Case> cases = {
        // Portrait 1080x1920: half width 5 * 1080 / 1920 = 2.8125.
        {1080, 1920, {540, 960}, {0, 0, 0}},
        {1080, 1920, {0, 0}, {-2.8125f, 0, -5}},
        {1080, 1920, {1080, 1920}, {2.8125f, 0, 5}},
        {1080, 1920, {810, 480}, {1.40625f, 0, -2.5f}},
        // Landscape 800x400: half width 10.
        {800, 400, {400, 200}, {0, 0, 0}},
        {800, 400, {0, 400}, {-10, 0, 5}},
        {800, 400, {600, 100}, {5, 0, -2.5f}},
    };
    for (const Case& c : cases) {
        engine::Screen::SetSize(c.width, c.height);
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) +
                                 " at (" + std::to_string(c.screen.x) + ", " +
                                 std::to_string(c.screen.y) + ")";
        ExpectNear(cam->ScreenToWorldPoint({c.screen.x, c.screen.y, 10}), c.world, what);
        // Nearer along the view: same x and z, higher up.
        ExpectNear(cam->ScreenToWorldPoint({c.screen.x, c.screen.y, 4}), {c.world.x, 6, c.world.z},
                   what + " at distance 4");
        const engine::Ray ray = cam->ScreenPointToRay(c.screen);
        ExpectNear(ray.direction, {0, -1, 0}, what + " ray direction");
        EXPECT_NEAR(ray.origin.x, c.world.x, 1e-4f) << what;
        EXPECT_NEAR(ray.origin.z, c.world.z, 1e-4f) << what;
        // The ray starts at the near plane and meets the board at the expected point.
        EXPECT_NEAR(ray.origin.y, 10 - cam->nearClipPlane, 1e-4f) << what;
        ExpectNear(ray.GetPoint(ray.origin.y), c.world, what + " ray on the board");
        // And back: the board point lands on the same pixel, 10 units in front.
        ExpectNear(cam->WorldToScreenPoint(c.world), {c.screen.x, c.screen.y, 10},
                   what + " back to the screen", 1e-3f);
    }
}

TEST_F(CameraTest, PerspectiveRaysStartAtTheCameraAndSpreadWithTheFieldOfView) {
    engine::Screen::SetSize(1000, 1000);
    cam->orthographic = false;
    cam->fieldOfView = 90;  // tan(45) = 1: the screen's top edge is as far out as it is deep
    const engine::Ray centre = cam->ScreenPointToRay({500, 500});
    ExpectNear(centre.origin, {0, 10, 0}, "origin");
    ExpectNear(centre.direction, {0, -1, 0}, "centre");
    const engine::Ray top = cam->ScreenPointToRay({500, 1000});
    ExpectNear(top.GetPoint(10 * std::sqrt(2.0f)), {0, 0, 10}, "top edge on the board");
    ExpectNear(cam->WorldToScreenPoint({10, 0, 0}), {1000, 500, 10}, "right edge", 1e-3f);
}

// The main camera is kept between calls; every change that can change the answer must show in
// the next call. Each step asks once before its change, so a kept answer is there to go stale.
TEST_F(CameraTest, MainCameraFollowsEveryChangeThatCanChangeIt) {
    engine::GameObject* a = cam->gameObject();
    engine::GameObject* b = engine::GameObject::Create("Second Camera");
    engine::Camera* second = b->AddComponent<engine::Camera>();
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    holder->SetActive(false);
    engine::Scene* other = nullptr;
    engine::Camera* third = nullptr;
    struct Step {
        const char* what;
        std::function<void()> change;
        std::function<engine::Camera*()> expected;
    };
    const std::vector<Step> steps = {
        {"no camera tagged yet", [] {}, [] { return nullptr; }},
        {"the first tagged", [&] { a->SetTag("MainCamera"); }, [&] { return cam; }},
        {"a second tagged after it", [&] { b->SetTag("MainCamera"); }, [&] { return cam; }},
        {"the first disabled", [&] { cam->SetEnabled(false); }, [&] { return second; }},
        {"the first enabled again", [&] { cam->SetEnabled(true); }, [&] { return cam; }},
        {"the first deactivated", [&] { a->SetActive(false); }, [&] { return second; }},
        {"the first active again", [&] { a->SetActive(true); }, [&] { return cam; }},
        {"the first under an inactive parent",
         [&] { a->transform()->SetParent(holder->transform()); }, [&] { return second; }},
        {"the first back at the root", [&] { a->transform()->SetParent(nullptr); },
         [&] { return cam; }},
        {"the first untagged", [&] { a->SetTag("Untagged"); }, [&] { return second; }},
        {"the second destroyed", [&] { engine::DestroyImmediate(b); }, [] { return nullptr; }},
        {"a scene with a camera loaded and made active",
         [&] {
             other = engine::Runtime::AddScene(std::make_unique<engine::Scene>("other"));
             engine::Runtime::SetActiveScene(other);
             engine::GameObject* c = engine::GameObject::Create("Level Camera");
             c->SetTag("MainCamera");
             third = c->AddComponent<engine::Camera>();
         },
         [&] { return third; }},
        {"the first tagged again, in the scene searched second", [&] { a->SetTag("MainCamera"); },
         [&] { return third; }},
        {"that scene unloaded", [&] { engine::Runtime::UnloadScene(other); }, [&] { return cam; }},
        {"the first disabled, a tagged object without a camera",
         [&] {
             holder->SetActive(true);
             holder->SetTag("MainCamera");
             cam->SetEnabled(false);
         },
         [] { return nullptr; }},
        {"a camera added to it", [&] { third = holder->AddComponent<engine::Camera>(); },
         [&] { return third; }},
    };
    for (const Step& step : steps) {
        (void)engine::Camera::main();
        step.change();
        EXPECT_EQ(engine::Camera::main(), step.expected()) << step.what;
    }
}

// The platform sets the surface's size long before anything asks for a camera; a reset must
// undo it all the same. (ctest runs each test in a process of its own, so here no camera has
// ever been asked for.)
TEST(ScreenTest, ASizeSetBeforeAnyCameraIsAskedForIsUndoneByAReset) {
    engine::Screen::SetSize(123, 456);
    engine::Screen::SetSafeInsets({10, 20, 30, 40});
    engine::Statics::ResetAll();
    EXPECT_EQ(engine::Screen::width, 1080);
    EXPECT_EQ(engine::Screen::height, 1920);
    EXPECT_EQ(engine::Screen::safeInsets, engine::ScreenInsets{});
}

// Any first touch of the render lists, a read included, registers their reset.
TEST(GraphicsStateTest, TheFirstReadOfTheRenderStateRegistersItsReset) {
    (void)engine::Graphics::lastFrame();
    EXPECT_TRUE(engine::Statics::IsRegistered(&engine::Graphics::Reset));
}

}  // namespace
}  // namespace rendertest
