// The player's view on a real scene file: pan and pinch through the engine's input stage, the
// rig following the panned target with its height pinned, and the locks that keep the view
// still while a shape is dragged or a tutorial runs.
#include <cmath>
#include <limits>
#include <string>

#include "engine/assets/Registry.h"
#include "engine/assets/SceneManager.h"
#include "engine/camera_rig/CameraBrain.h"
#include "engine/core/Log.h"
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
using Tintwell::Managers::CameraController;
using Tintwell::Managers::InputManager;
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

struct SceneOptions {
    bool tutorialLocked = false;
    bool perspective = false;  // the main camera's projection
    bool untagged = false;     // the camera lacks its MainCamera tag
};

// A screen-space canvas whose bottom tenth is a panel that takes rays (the shop bar's place).
const char* const Panel = R"(,
  {"id": 7, "name": "HUD", "layer": "UI", "transform": {"type": "RectTransform"},
   "components": [{"type": "Canvas", "renderMode": "ScreenSpaceOverlay"}]},
  {"id": 8, "name": "Panel", "parent": 7, "layer": "UI",
   "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.1],
                 "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
   "components": [{"type": "Image", "raycastTarget": true}]})";

std::string SceneText(SceneOptions o) {
    return std::string(R"({"objects": [
  {"id": 1, "name": "Main Camera", "tag": ")") +
           (o.untagged ? "Untagged" : "MainCamera") + R"(",
   "transform": {"position": [0, 10, 0], "rotation": [90, 0, 0]},
   "components": [{"type": "Camera", "orthographic": )" +
           (o.perspective ? "false" : "true") + R"(, "orthographicSize": 5,
                   "fieldOfView": 60},
                  {"type": "CameraBrain"}]},
  {"id": 2, "name": "Rig", "transform": {"rotation": [90, 0, 0]},
   "components": [{"type": "VirtualCamera", "followOffset": [0, 7, 0],
                   "lens": {"orthographicSize": 5, "fieldOfView": 60}},
                  {"type": "CameraSetTarget", "followTargetEnable": true},
                  {"type": "LockCameraAxis", "lockedAxis": "Y", "lockedPosition": 10}]},
  {"id": 3, "name": "View", "components": [{"type": "CameraTarget"},
     {"type": "CameraController", "tutorialLocked": )" +
           (o.tutorialLocked ? "true" : "false") + R"(,
      "cameraMoveThreshold": 0.1, "zoomSens": 0.01, "moveSensFormulaXCoefficient": 2,
      "moveSensFormulaConstant": 0, "zoomMin": 3, "zoomMax": 8, "zoomFOVMin": 20,
      "zoomFOVMax": 80, "initialZoom": 4,
      "initialZoomDuration": 0.5, "horizontalClamp": -1, "verticalClampTop": 1,
      "verticalClampBottom": -1, "cameraLockEvent": "lock.json"}]},
  {"id": 4, "name": "Input", "components": [{"type": "InputManager"}]},
  {"id": 5, "name": "Event System", "components": [{"type": "EventSystem"}]},
  {"id": 6, "name": "Shape", "transform": {"position": [2, 0, 0]},
   "components": [{"type": "SphereCollider", "radius": 0.5}, {"type": "StubDraggable"}]})" +
           Panel + "\n]}";
}

class View : public LoopTest {
protected:
    void Open(SceneOptions options = {}) {
        RegisterRenderTypes();
        RegisterPhysicsTypes();
        RegisterCameraRigTypes();
        Registry::AddComponent<StubDraggable>();
        Screen::SetSize(1000, 2000);
        Write("lock.json", R"({"type": "GameEventBool"})");
        Write("build.json", R"({"scenes": ["scenes/Level.json"]})");
        Write("scenes/Level.json", SceneText(options));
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

// A scene whose camera lost its tag is an authoring slip the developer must hear of.
TEST_F(View, AControllerWithoutATaggedCameraReportsItAsAnError) {
    LogCapture capture;
    Open({.untagged = true});
    EXPECT_EQ(capture.Count(LogLevel::Error), 1) << capture.Text();
    EXPECT_EQ(capture.Text(), "Camera has no MainCamera tag on it.\n");
}

TEST_F(View, OneFingerPansAgainstTheFingerWithItsDeltaClampedAndTheRigFollows) {
    Open();
    Frames(10, 0.1f);  // the level-start zoom has run
    EXPECT_FLOAT_EQ(Size(), 4.0f);
    EXPECT_NEAR(Camera::main()->transform()->position().y, 10.0f, 1e-4f) << "height pinned";

    // 300 px right and 50 px down the screen in one frame: (0.3, -0.05) of the width. Only the
    // component past the threshold is clamped: (0.1, -0.05). The view object moves against the
    // finger: sensitivity 2 x size 4 = 8, times the step and 0.1 s.
    Input::QueueTouch(Raw::Down, 1, {100, 1000});
    Frame(0.1f);
    Input::QueueTouch(Raw::Move, 1, {400, 950});
    Frame(0.1f);
    EXPECT_EQ(InputManager::Delta, Vector2(0.1f, -0.05f));
    const Vector3 moved = controller->transform()->position();
    EXPECT_NEAR(moved.x, -0.08f, 1e-5f);
    EXPECT_NEAR(moved.z, 0.04f, 1e-5f);
    Frame(0.1f);  // the rig takes the new target position in the next frame's late stage
    EXPECT_NEAR(Camera::main()->transform()->position().x, moved.x, 1e-4f);
    EXPECT_NEAR(Camera::main()->transform()->forward().y, -1.0f, 1e-4f) << "still looking down";
    Input::QueueTouch(Raw::Up, 1, {400, 950});
    Frame(0.1f);
}

TEST_F(View, AStepLeavingTheBoundsIsRefusedOnThatAxisOnly) {
    Open();
    Frames(10, 0.1f);
    // Bounds |x| <= |-1| and -1 <= z <= 1. A 100 px move is a step of 0.08, 50 px one of 0.04;
    // the view moves against the finger (right: -x, up the screen: -z).
    struct Case {
        const char* what;
        Vector3 start;
        Vector2 finger;  // pixels moved in one frame
        Vector3 end;
    };
    const Case cases[] = {
        {"crossing the top bound: z stays, x moves", {0, 0, 0.95f}, {50, -100}, {-0.04f, 0, 0.95f}},
        {"crossing the bottom bound", {0, 0, -0.95f}, {50, 100}, {-0.04f, 0, -0.95f}},
        {"crossing |horizontalClamp|: x stays, z moves",
         {-0.95f, 0, 0},
         {100, 50},
         {-0.95f, 0, -0.04f}},
        {"crossing it on the other side", {0.95f, 0, 0}, {-100, 50}, {0.95f, 0, -0.04f}},
        {"outside, a step that ends inside is taken", {0, 0, 1.05f}, {0, 100}, {0, 0, 0.97f}},
        {"outside, a step that ends outside is refused", {0, 0, 1.5f}, {0, 100}, {0, 0, 1.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        controller->transform()->SetPosition(c.start);
        Input::QueueTouch(Raw::Down, 1, {500, 1000});
        Frame(0.1f);
        Input::QueueTouch(Raw::Move, 1, Vector2(500, 1000) + c.finger);
        Frame(0.1f);
        const Vector3 at = controller->transform()->position();
        EXPECT_NEAR(at.x, c.end.x, 1e-5f);
        EXPECT_NEAR(at.z, c.end.z, 1e-5f);
        Input::QueueTouch(Raw::Up, 1, Vector2(500, 1000) + c.finger);
        Frame(0.1f);
    }
}

TEST_F(View, AFingerOverTheInterfaceNeitherPansNorZoomsButItsDeltaIsStillRead) {
    Open();
    Frames(10, 0.1f);
    // The first finger lands on the panel (the bottom 200 px), the second on the board.
    Input::QueueTouch(Raw::Down, 1, {300, 100});
    Input::QueueTouch(Raw::Down, 2, {700, 1000});
    Frame(0.1f);
    Input::QueueTouch(Raw::Move, 1, {350, 80});
    Input::QueueTouch(Raw::Move, 2, {800, 1400});
    Frame(0.1f);
    EXPECT_EQ(InputManager::Delta, Vector2(0.05f, -0.02f)) << "the touch data is refreshed";
    EXPECT_EQ(controller->transform()->position(), Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(Size(), 4.0f);

    // The same gesture with the first finger on the board pans and zooms.
    Input::QueueTouch(Raw::Move, 1, {350, 300});
    Frame(0.1f);
    Input::QueueTouch(Raw::Move, 1, {400, 280});
    Input::QueueTouch(Raw::Move, 2, {900, 1800});
    Frame(0.1f);
    EXPECT_NE(controller->transform()->position(), Vector3(0, 0, 0));
    EXPECT_LT(Size(), 4.0f);
}

TEST_F(View, APerspectiveCameraZoomsItsFieldOfViewAndPansByTheOrthographicSize) {
    Open({.perspective = true});
    Frames(10, 0.1f);
    ASSERT_FALSE(Camera::main()->orthographic);
    const float fov = controller->vCam->lens.fieldOfView;
    ASSERT_FLOAT_EQ(fov, 60.0f);
    controller->Zoom(15);
    EXPECT_FLOAT_EQ(controller->vCam->lens.fieldOfView, 45.0f);
    EXPECT_FLOAT_EQ(Size(), 4.0f) << "the orthographic size is left alone";
    controller->Zoom(-100);
    EXPECT_FLOAT_EQ(controller->vCam->lens.fieldOfView, 80.0f);
    controller->Zoom(100);
    EXPECT_FLOAT_EQ(controller->vCam->lens.fieldOfView, 20.0f);

    // The pan's sensitivity still follows the orthographic size: 2 x 4, as in the other tests.
    Input::QueueTouch(Raw::Down, 1, {100, 1000});
    Frame(0.1f);
    Input::QueueTouch(Raw::Move, 1, {200, 1000});
    Frame(0.1f);
    EXPECT_NEAR(controller->transform()->position().x, -0.08f, 1e-5f);
}

TEST_F(View, NonFiniteGesturesLeaveTheLensAndTheViewAsTheyWere) {
    Open();
    Frames(10, 0.1f);
    // Two fingers at the ends of the float range: their distance overflows to infinity in both
    // frames, and the change of distance is NaN. (The first finger's move is an ordinary pan,
    // clamped to the threshold.)
    Input::QueueTouch(Raw::Down, 1, {-3e38f, 1000});
    Input::QueueTouch(Raw::Down, 2, {3e38f, 1000});
    Frame(0.1f);
    Input::QueueTouch(Raw::Move, 1, {-3.2e38f, 990});
    Input::QueueTouch(Raw::Move, 2, {3.3e38f, 1000});
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Size(), 4.0f);
    const Vector3 at = controller->transform()->position();
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.z)) << at.x << ", " << at.z;
    Input::QueueTouch(Raw::Up, 1, {-3.2e38f, 990});
    Input::QueueTouch(Raw::Up, 2, {3.3e38f, 1000});
    Frame(0.1f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float amount : {nan, inf, -inf}) {
        controller->Zoom(amount);
        EXPECT_FLOAT_EQ(Size(), 4.0f) << amount;
    }
    for (Vector2 delta : {Vector2(nan, 0), Vector2(0, nan)}) {
        InputManager::Delta = delta;
        controller->Move();
        EXPECT_EQ(controller->transform()->position(), at);
    }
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
    Open({.tutorialLocked = true});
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
