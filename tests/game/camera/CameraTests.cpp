// The player's view on a real scene file: pan and pinch through the engine's input stage, the
// rig following the panned target with its height pinned, and the locks that keep the view
// still while a shape is dragged or a tutorial runs.
#include <string>

#include "engine/assets/Registry.h"
#include "engine/assets/SceneManager.h"
#include "engine/camera_rig/CameraBrain.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Screen.h"
#include "game/board/IDraggable.h"
#include "game/camera/CameraController.h"
#include "game/input/InputManager.h"
#include "tests/game/LoopFixture.h"

using namespace engine;
using looptest::LoopTest;
using Zarvik::Managers::CameraController;
using Zarvik::Managers::InputManager;
using Raw = engine::Input::RawKind;

namespace {

// A shape the camera must not pan under: anything a finger can drag.
class StubDraggable : public Component, public Tintwell::Core::IDraggable {
public:
    template <class F>
    void Fields(F&) {}
    Transform* TransForm() const override { return transform(); }
    void Move(Vector3 target) override { transform()->SetPosition(target); }
    int ShaderIndex() const override { return 0; }
    void SetShaderIndex(int) override {}
    float Area() const override { return 1; }
};

std::string SceneText(bool tutorialLocked) {
    return std::string(R"({"objects": [
  {"id": 1, "name": "Main Camera", "tag": "MainCamera",
   "transform": {"position": [0, 10, 0], "rotation": [90, 0, 0]},
   "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 5},
                  {"type": "CameraBrain"}]},
  {"id": 2, "name": "Rig", "transform": {"rotation": [90, 0, 0]},
   "components": [{"type": "VirtualCamera", "followOffset": [0, 7, 0],
                   "lens": {"orthographicSize": 5}},
                  {"type": "CameraSetTarget", "followTargetEnable": true},
                  {"type": "LockCameraAxis", "lockedAxis": "Y", "lockedPosition": 10}]},
  {"id": 3, "name": "View", "components": [{"type": "CameraTarget"},
     {"type": "CameraController", "tutorialLocked": )") +
           (tutorialLocked ? "true" : "false") + R"(,
      "cameraMoveThreshold": 0.1, "zoomSens": 0.01, "moveSensFormulaXCoefficient": 2,
      "moveSensFormulaConstant": 0, "zoomMin": 3, "zoomMax": 8, "initialZoom": 4,
      "initialZoomDuration": 0.5, "horizontalClamp": -1, "verticalClampTop": 1,
      "verticalClampBottom": -1, "cameraLockEvent": "lock.json"}]},
  {"id": 4, "name": "Input", "components": [{"type": "InputManager"}]},
  {"id": 5, "name": "Event System", "components": [{"type": "EventSystem"}]},
  {"id": 6, "name": "Shape", "transform": {"position": [2, 0, 0]},
   "components": [{"type": "SphereCollider", "radius": 0.5}, {"type": "StubDraggable"}]}
]})";
}

class View : public LoopTest {
protected:
    void Open(bool tutorialLocked = false) {
        RegisterRenderTypes();
        RegisterPhysicsTypes();
        RegisterCameraRigTypes();
        Registry::AddComponent<StubDraggable>("StubDraggable");
        Screen::SetSize(1000, 2000);
        Write("lock.json", R"({"type": "GameEventBool"})");
        Write("build.json", R"({"scenes": ["scenes/Level.json"]})");
        Write("scenes/Level.json", SceneText(tutorialLocked));
        std::string error;
        ASSERT_TRUE(SceneManager::LoadBuildList(root.string(), &error)) << error;
        ASSERT_TRUE(SceneManager::LoadScene(0));
        Frame(0.1f);
        controller = FindFirst<CameraController>();
        ASSERT_NE(controller, nullptr);
        ASSERT_NE(controller->vCam, nullptr);
    }
    // The board point (x, z) in screen pixels through the main camera.
    static Vector2 Screen(float x, float z) {
        const Vector3 p = Camera::main()->WorldToScreenPoint({x, 0, z});
        return {p.x, p.y};
    }
    float Size() const { return controller->vCam->lens.orthographicSize; }

    CameraController* controller = nullptr;
};

}  // namespace

TEST_F(View, OneFingerPansAgainstTheFingerWithinTheBoundsAndTheRigFollows) {
    Open();
    Frames(10, 0.1f);  // the level-start zoom has run
    EXPECT_FLOAT_EQ(Size(), 4.0f);
    EXPECT_NEAR(Camera::main()->transform()->position().y, 10.0f, 1e-4f) << "height pinned";

    // 600 px right and 100 px down the screen in one frame: (0.6, -0.1) of the width, clamped
    // to (0.1, -0.1). The view object moves against the finger: sensitivity 2 x size 4 = 8,
    // times the step and 0.1 s.
    Input::QueueTouch(Raw::Down, 1, {100, 1000});
    Frame(0.1f);
    Input::QueueTouch(Raw::Move, 1, {700, 900});
    Frame(0.1f);
    EXPECT_EQ(InputManager::Delta, Vector2(0.1f, -0.1f));
    const Vector3 moved = controller->transform()->position();
    EXPECT_NEAR(moved.x, -0.08f, 1e-5f);
    EXPECT_NEAR(moved.z, 0.08f, 1e-5f);
    Frame(0.1f);  // the rig takes the new target position in the next frame's late stage
    EXPECT_NEAR(Camera::main()->transform()->position().x, moved.x, 1e-4f);
    EXPECT_NEAR(Camera::main()->transform()->forward().y, -1.0f, 1e-4f) << "still looking down";

    // Far enough to the left the horizontal step is refused (|x| stays within |-1|) while z,
    // inside its range, keeps moving until its own bound refuses it.
    for (int i = 0; i < 40; ++i) {
        Input::QueueTouch(Raw::Move, 1, {700.0f + 10.0f * static_cast<float>(i + 1), 900});
        Frame(0.1f);
    }
    EXPECT_LE(std::abs(controller->transform()->position().x), 1.0f);
    Input::QueueTouch(Raw::Up, 1, {1100, 900});
    Frame(0.1f);
}

TEST_F(View, ATouchOnAShapeHoldsThePanButAPinchStillZoomsAndAnyLiftUnlocks) {
    Open();
    Frames(10, 0.1f);
    const Vector2 onShape = Screen(2, 0);
    Input::QueueTouch(Raw::Down, 1, onShape);
    Frame(0.1f);
    EXPECT_TRUE(controller->cameraLocked);
    const Vector2 held = onShape + Vector2(200, 0);
    Input::QueueTouch(Raw::Move, 1, held);
    Frame(0.1f);
    EXPECT_EQ(controller->transform()->position(), Vector3(0, 0, 0)) << "no pan while dragging";

    // A second finger lands and moves away from the first: the pinch zooms in by the change of
    // their distance times zoomSens, lock or not.
    Input::QueueTouch(Raw::Down, 2, {500, 500});
    Frame(0.1f);
    EXPECT_TRUE(controller->cameraLocked) << "a second finger does not unlock";
    const float before = Size();
    Input::QueueTouch(Raw::Move, 2, {500, 450});
    Frame(0.1f);
    const float spread = (held - Vector2(500, 450)).Length() - (held - Vector2(500, 500)).Length();
    ASSERT_GT(before - spread * 0.01f, 3.0f) << "inside the range, so no clamp hides the step";
    EXPECT_NEAR(Size(), before - spread * 0.01f, 1e-4f);

    // Lifting the second finger unlocks the pan although the first stays down; that frame
    // neither pans nor zooms.
    const float sizeAtLift = Size();
    Input::QueueTouch(Raw::Move, 1, held + Vector2(100, 0));
    Input::QueueTouch(Raw::Up, 2, {500, 450});
    Frame(0.1f);
    EXPECT_FALSE(controller->cameraLocked);
    EXPECT_EQ(controller->transform()->position(), Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(Size(), sizeAtLift);

    // A spread far beyond the range stops exactly at zoomMin; the lock channel locks the pan.
    Input::QueueTouch(Raw::Down, 3, {500, 1000});
    Frame(0.1f);
    Input::QueueTouch(Raw::Move, 3, {500, 1900});
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Size(), 3.0f);
    controller->cameraLockEvent->Raise(true);
    EXPECT_TRUE(controller->cameraLocked);
}

TEST_F(View, ATutorialLevelHoldsTheViewAtFifteenWhateverThePlayerDoes) {
    Open(true);
    EXPECT_FLOAT_EQ(Size(), 15.0f);
    Input::QueueTouch(Raw::Down, 1, {100, 1000});
    Input::QueueTouch(Raw::Down, 2, {900, 1000});
    Frame(0.1f);
    Input::QueueTouch(Raw::Move, 1, {0, 1000});
    Input::QueueTouch(Raw::Move, 2, {1000, 1000});
    Frames(10, 0.1f);
    EXPECT_FLOAT_EQ(Size(), 15.0f);
    EXPECT_EQ(controller->transform()->position(), Vector3(0, 0, 0));
}
