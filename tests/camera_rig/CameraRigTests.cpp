/*
 * Drives virtual cameras through real frames and checks the pose and lens that the brain copies
 * onto the scene's camera. In a frame the objects' LateUpdate runs first, then the brain picks the
 * active rig, whose pose is computed in the stages Body, Aim, Noise and Finalize. After a stage,
 * the rig's enabled extensions may inspect or change the state, and later stages build on the
 * result. Expected positions are the target's position plus the follow offset, reached within a
 * single frame.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Registry.h"
#include "engine/camera_rig/CameraBrain.h"
#include "engine/camera_rig/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Statics.h"
#include "engine/render/Camera.h"
#include "tests/support/ContentRoot.h"

using namespace engine;

namespace {

// Pins x of the computed position after the positioning stage, like an axis lock.
class LockX : public CameraRigExtension {
public:
    // World x that the camera is held at, whatever the target does.
    float value = 3;
    void PostPipelineStageCallback(VirtualCamera*, Stage stage, CameraState& state,
                                   float) override {
        // Changing only the Body stage is enough, as the later stages keep the position; the aim
        // is then worked out from the pinned place.
        if (stage == Stage::Body) state.rawPosition.x = value;
    }
};

// Records each stage with the position as left by the extensions that ran before this one.
class StageLog : public CameraRigExtension {
public:
    std::vector<std::pair<Stage, Vector3>> seen;
    void PostPipelineStageCallback(VirtualCamera* v, Stage stage, CameraState& state,
                                   float) override {
        // The rig passed in must be the one this extension is attached to.
        EXPECT_EQ(v, vcam());
        seen.emplace_back(stage, state.rawPosition);
    }
};

// Moves its object in LateUpdate, to show the brain runs after every LateUpdate.
class LateMover : public Component {
public:
    Vector3 to;
    void LateUpdate() override { transform()->SetPosition(to); }
};

// Each test starts with one scene holding a tagged camera with a brain and no rig, so the tests
// add the rigs themselves.
class CameraRigTest : public ::testing::Test {
protected:
    void SetUp() override {
        Statics::ResetAll();
        // A scene has to exist before GameObject::Create, which puts new objects into it.
        Runtime::AddScene(std::make_unique<Scene>("scenes/Test.json"));
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        camera = go->AddComponent<Camera>();
        go->AddComponent<CameraBrain>();
    }
    void TearDown() override { Statics::ResetAll(); }
    static void Frame() { Engine::RunFrame(0.25f); }
    Vector3 CameraPosition() const { return camera->transform()->position(); }

    Camera* camera = nullptr;
};

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

TEST_F(CameraRigTest, AnExtensionReplacesOneCoordinateAfterThePositioningStageOnly) {
    GameObject* target = GameObject::Create("target");
    target->transform()->SetPosition({1, 0, 2});
    GameObject* rig = GameObject::Create("rig");
    auto* vcam = rig->AddComponent<VirtualCamera>();
    vcam->follow = target->transform();
    vcam->lookAt = target->transform();
    vcam->followOffset = {0, 20, 0};
    vcam->lens.orthographicSize = 7;
    // Added before the log, so that the log already sees the pinned x in its Body entry.
    auto* lock = rig->AddComponent<LockX>();
    auto* log = rig->AddComponent<StageLog>();

    Frame();
    using S = CameraStage;
    ASSERT_EQ(log->seen.size(), 4u);
    const S order[] = {S::Body, S::Aim, S::Noise, S::Finalize};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(log->seen[i].first, order[i]);
        // The target at (1, 0, 2) plus the offset gives (1, 20, 2), and the lock turns x into 3.
        ExpectNear(log->seen[i].second, {3, 20, 2});  // the lock holds through later stages
    }
    ExpectNear(CameraPosition(), {3, 20, 2});
    EXPECT_FLOAT_EQ(camera->orthographicSize, 7);
    // The aim stage looked at the target from the pinned position.
    ExpectNear(camera->transform()->forward(), Vector3{-2, -20, 0}.Normalized());

    // Target and lens are read anew each frame: z follows to -4 and the size becomes 9, while x
    // stays 3.
    target->transform()->SetPosition({5, 0, -4});
    vcam->lens.orthographicSize = 9;
    Frame();
    ExpectNear(CameraPosition(), {3, 20, -4});
    EXPECT_FLOAT_EQ(camera->orthographicSize, 9);

    lock->SetEnabled(false);  // disabled extensions are skipped
    Frame();
    ExpectNear(CameraPosition(), {5, 20, -4});
    // Three frames of four stages each; switching off the lock does not affect the log.
    EXPECT_EQ(log->seen.size(), 12u);
}

TEST_F(CameraRigTest, TheBrainFollowsTheActiveRigAfterLateUpdate) {
    // No rig: the camera keeps its own pose.
    camera->transform()->SetPosition({0, 5, 0});
    Frame();
    ExpectNear(CameraPosition(), {0, 5, 0});

    GameObject* target = GameObject::Create("target");
    // The target starts at the origin and gets to x = 2 only in LateUpdate, so a brain that ran
    // earlier would place the camera at x = 0.
    target->AddComponent<LateMover>()->to = {2, 0, 0};
    GameObject* low = GameObject::Create("low");
    auto* lowCam = low->AddComponent<VirtualCamera>();
    lowCam->follow = target->transform();
    lowCam->followOffset = {0, 10, 0};
    GameObject* high = GameObject::Create("high");
    high->transform()->SetPosition({-7, 30, 0});
    auto* highCam = high->AddComponent<VirtualCamera>();
    // Higher than the other rig's default, so this one wins while both are active.
    highCam->priority = 20;
    highCam->lens.fieldOfView = 40;

    Frame();
    ExpectNear(CameraPosition(), {-7, 30, 0});  // no follow target: the rig's own place
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40);
    EXPECT_EQ(camera->GetComponent<CameraBrain>()->activeVirtualCamera(), highCam);

    // Deactivating the winner hands the camera to the next active rig in the following frame.
    high->SetActive(false);
    Frame();
    ExpectNear(CameraPosition(), {2, 10, 0});  // the target moved in this frame's LateUpdate

    // The rig still holds a follow reference to the destroyed transform and has to cope with it.
    DestroyImmediate(target);  // a lost target leaves the rig where it was
    Frame();
    ExpectNear(CameraPosition(), {2, 10, 0});
}

TEST_F(CameraRigTest, RigsLoadFromSceneFiles) {
    testsupport::ContentRoot content;
    content.Create("tw_rig");
    // The numbers in follow and lookAt are object ids within the scene file, here the target with
    // id 2.
    content.Write("scenes/R.json", R"({"objects": [
      {"id": 1, "name": "Main Camera", "tag": "MainCamera",
       "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
      {"id": 2, "name": "target", "transform": {"position": [4, 0, 1]}},
      {"id": 3, "name": "rig", "components": [{"type": "VirtualCamera", "priority": 3,
        "follow": 2, "lookAt": 2, "followOffset": [0, 15, 0],
        "lens": {"orthographicSize": 12, "fieldOfView": 50}}]}
    ]})");
    // Types must be registered under their JSON names before the load, which creates components by
    // name.
    Registry::AddComponent<Camera>("Camera");
    RegisterCameraRigTypes();
    SceneManager::SetBuildList({"scenes/R.json"});
    ASSERT_TRUE(SceneManager::LoadScene(0));
    Frame();
    // Looked up afresh, because the fixture's pointer belongs to the scene that was there before
    // the load.
    Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    ExpectNear(main->transform()->position(), {4, 15, 1});
    // The rig sits 15 straight above its target, so it looks straight down.
    ExpectNear(main->transform()->forward(), {0, -1, 0});
    EXPECT_FLOAT_EQ(main->orthographicSize, 12);
}
