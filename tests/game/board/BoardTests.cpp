// The board on real scene files: spawning shapes into slots and colliders, the slot writes, and
// the touch loop (pick, hold, drop, lock) driven through the engine's input queue.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/board/DraggableRainbow.h"
#include "game/board/DraggableVenn.h"
#include "game/board/GameController.h"
#include "game/board/ShaderController.h"
#include "game/common/Helpers.h"
#include "game/targets/Bird.h"
#include "tests/game/GameFixture.h"
#include "tests/support/AllocationCounter.h"

using namespace Tintwell::Core;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using nlohmann::json;

namespace {

// Each helper looks its object up again on every call, so a test that calls Load a second time
// gets the new scene's controller and slots. Pointers a test has stored itself have to be fetched
// again after such a Load.
class Board : public gametest::BoardTest {
protected:
    GameController* Controller() { return engine::FindFirst<GameController>(); }
    ShaderController* Slots() { return engine::FindFirst<ShaderController>(); }
    // Gives the place of the spawned object, which carries the collider, not the slot the shader
    // reads. Tests check both, since a shape whose object and slot disagree would be picked
    // somewhere other than where it is drawn.
    Vector3 PositionOf(int i) { return Controller()->Draggables()[i]->TransForm()->position(); }
};

// Works component by component so that a failure shows which one is off. Sizes have two meaningful
// numbers and go through here as four, with z and w expected to be zero.
void ExpectNear(Vector4 a, Vector4 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
    EXPECT_NEAR(a.w, b.w, 1e-4f) << what;
}

TEST_F(Board, SpawnerWritesEachSlotAndGivesEachShapeItsCollider) {
    Load(Scene(json::array({Shape("Circle", {-1, 0, 2, 7}, {1.5f, 0}, "Red"),
                            Shape("Rectangle", {1, 0.2f, 3, 0}, {2, 0.5f}, "Blue"),
                            Shape("Triangle", {0, 0, -2, 0}, {2, 0}, "Yellow")})));
    ShaderController* slots = Slots();
    // Before the first frame the slots are cleared, whatever the material held.
    for (const Vector4& p : slots->GetPositions()) ExpectNear(p, {}, "cleared position");
    // The slots were still zero before this frame, so the values checked below must have been
    // written by the end of it.
    Frame();

    const auto positions = slots->GetPositions();
    const auto sizes = slots->GetSizes();
    const auto kinds = slots->GetShapeTypes();
    const auto colours = slots->GetColors();
    ASSERT_EQ(positions.size(), 13u);
    ASSERT_EQ(sizes.size(), 13u);
    ASSERT_EQ(kinds.size(), 13u);
    ASSERT_EQ(colours.size(), 13u);
    ExpectNear(positions[0], {-1, 0, 2, 7}, "w is passed on when first written");
    ExpectNear(sizes[1], {2, 0.5f, 0, 0}, "rectangle size");
    // The kind is stored as a float: 0 for a circle, 1 for a rectangle, 2 for a triangle. A
    // cleared slot holds 0 as well, so kind alone cannot tell an unused slot from a circle; its
    // zero size does.
    EXPECT_EQ(kinds[0], 0.0f);
    EXPECT_EQ(kinds[1], 1.0f);
    EXPECT_EQ(kinds[2], 2.0f);
    const auto& shapes = Controller()->Shapes();
    EXPECT_EQ(colours[1], shapes[1].ColorData()->Color());
    for (size_t i = 3; i < 13; ++i) {
        ExpectNear(positions[i], {}, "unused position");
        ExpectNear(sizes[i], {}, "unused size");
        EXPECT_EQ(kinds[i], 0.0f);
        EXPECT_EQ(colours[i], engine::Color(0, 0, 0, 0));
    }
    // Asked again, the getter must still give 13 entries instead of appending to those it gave
    // before.
    EXPECT_EQ(slots->GetPositions().size(), 13u);

    const auto& ds = Controller()->Draggables();
    ASSERT_EQ(ds.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ds[i]->ShaderIndex(), i);
        const Vector4 p = shapes[i].Position();
        const Vector3 at = PositionOf(i);
        EXPECT_NEAR(at.x, p.x, 1e-5f);
        EXPECT_NEAR(at.y, p.y, 1e-5f);
        EXPECT_NEAR(at.z, p.z, 1e-5f);
    }
    engine::GameObject* circle = ds[0]->TransForm()->gameObject();
    engine::GameObject* rect = ds[1]->TransForm()->gameObject();
    engine::GameObject* tri = ds[2]->TransForm()->gameObject();
    ASSERT_NE(circle->GetComponent<engine::SphereCollider>(), nullptr);
    EXPECT_FLOAT_EQ(circle->GetComponent<engine::SphereCollider>()->radius, 1.5f);
    // Area halves the size before squaring, 0.75 * 0.75 * pi, about 1.77, while the collider above
    // takes the same 1.5 whole as its radius. Area serves to rank overlapping shapes at a press,
    // so it must stay comparable between kinds of draggable.
    EXPECT_FLOAT_EQ(ds[0]->Area(), 0.75f * 0.75f * 3.1415927f);
    ASSERT_NE(rect->GetComponent<engine::BoxCollider>(), nullptr);
    // A rectangle's size counts from the centre to the edge, so the box is twice as long: 2
    // becomes 4 and 0.5 becomes 1. The third side is also 1, so this check would not notice y and
    // z being swapped.
    EXPECT_EQ(rect->GetComponent<engine::BoxCollider>()->size, Vector3(4, 1, 1));
    ASSERT_NE(tri->GetComponent<engine::MeshCollider>(), nullptr);
    ASSERT_NE(tri->GetComponent<engine::MeshFilter>(), nullptr);
    EXPECT_NE(tri->GetComponent<engine::MeshFilter>()->mesh, nullptr);
    EXPECT_EQ(tri->transform()->localScale(), Vector3(2.5f, 2.5f, 2.5f));
    // The turn is compared as an angle with a small allowance, because a rotation built through
    // trigonometry need not match bit for bit.
    EXPECT_LT(engine::Quaternion::Angle(tri->transform()->localRotation(),
                                        engine::Quaternion::Euler(0, -60, 0)),
              0.01f);
}

TEST_F(Board, AnEmptyShapeListSpawnsNothingAndWritesNoSlot) {
    Load(Scene(json::array()));
    Frame();
    EXPECT_TRUE(Controller()->Draggables().empty());
    // The buffer holds one entry more than there are shapes: 0 shapes give 1 here, and 13 give 14
    // in the test of the shape limit. It is therefore never of zero length, even on an empty
    // board.
    EXPECT_EQ(Controller()->ShapeHitBufferLength(), 1);
    for (const Vector4& s : Slots()->GetSizes()) ExpectNear(s, {}, "size");
    EXPECT_EQ(Slots()->GetShapeTypes(), std::vector<float>(13, 0.0f));
}

TEST_F(Board, WritingASlotLeavesEveryOtherSlotAlone) {
    json shapes = json::array();
    for (int i = 0; i < 4; ++i)
        shapes.push_back(Shape("Circle", {i * 1.0f, 0, 0, 0}, {0.4f, 0}, "Red"));
    Load(Scene(shapes));
    Frame();
    ShaderController* slots = Slots();
    const auto positions = slots->GetPositions();
    const auto sizes = slots->GetSizes();
    const auto kinds = slots->GetShapeTypes();
    const auto colours = slots->GetColors();

    auto* blue = engine::AssetDatabase::Load<ColorData>("assets/colors/Blue.json");
    // Slot 2 held a circle, so this one write has to change position, size, kind and colour
    // together. The w of 7 goes through unchanged.
    slots->UpdateShader(2, VennShapeData({1, 0.2f, 3, 7}, {2, 0.5f}, blue, ShapeType::Rectangle));
    ExpectNear(slots->GetPositions()[2], {1, 0.2f, 3, 7}, "record position");
    ExpectNear(slots->GetSizes()[2], {2, 0.5f, 0, 0}, "record size");
    EXPECT_EQ(slots->GetShapeTypes()[2], 1.0f);
    EXPECT_EQ(slots->GetColors()[2], blue->Color());
    // Taken after UpdateShader and before MoveShape, so that the comparison below isolates the
    // move: it may touch the position and nothing else.
    const auto sizesAfter = slots->GetSizes();
    const auto kindsAfter = slots->GetShapeTypes();
    const auto coloursAfter = slots->GetColors();
    slots->MoveShape(2, {4, 0.2f, 5, 0});
    ExpectNear(slots->GetPositions()[2], {4, 0.2f, 5, 0}, "moved");
    EXPECT_EQ(slots->GetSizes(), sizesAfter);
    EXPECT_EQ(slots->GetShapeTypes(), kindsAfter);
    EXPECT_EQ(slots->GetColors(), coloursAfter);
    // These are the neighbours on both sides of slot 2, the first unused slot and the last one,
    // where a write with a wrong offset or length would show.
    for (size_t i : {0u, 1u, 3u, 4u, 12u}) {
        ExpectNear(slots->GetPositions()[i], positions[i], "other position");
        ExpectNear(slots->GetSizes()[i], sizes[i], "other size");
        EXPECT_EQ(slots->GetShapeTypes()[i], kinds[i]);
        EXPECT_EQ(slots->GetColors()[i], colours[i]);
    }
    // A slot outside the 13 is refused rather than written past the array.
    slots->MoveShape(13, {9, 9, 9, 9});
    slots->MoveShape(-1, {9, 9, 9, 9});
    EXPECT_EQ(slots->GetPositions().size(), 13u);
    // Slot 12 is unused in this scene, so finding it still zero shows that index 13 was dropped
    // and not pulled back to the last slot.
    ExpectNear(slots->GetPositions()[12], {}, "last slot");
}

TEST_F(Board, ThePressPicksTheSmallestAreaAndTiesGoToTheFirstHit) {
    Load(Scene(json::array({Shape("Rectangle", {0, 0, 0, 0}, {3, 3}, "Blue"),     // area 9
                            Shape("Circle", {0.5f, 0, 0, 0}, {1, 0}, "Red"),      // area 0.785
                            Shape("Circle", {-2, 0, 2, 0}, {1, 0}, "Yellow"),     // equal twins:
                            Shape("Circle", {-2, 0, 2, 0}, {1, 0}, "White")})));  // first wins
    Frame();
    GameController* gc = Controller();
    Down(0.5f, 0);  // over the rectangle and the small circle
    ASSERT_EQ(gc->CurrentDraggable(), gc->Draggables()[1]);
    EXPECT_STREQ(gc->BehaviourName(), "HandleDraggableMovement");
    Up(0.5f, 0);
    EXPECT_STREQ(gc->BehaviourName(), "SelectDraggable");

    // The rectangle reaches 3 from its centre in both directions and so covers this point, while
    // the small circle is 2.5 away with a collider radius of 1. The larger shape can be picked
    // wherever nothing smaller lies over it.
    Down(2, -2);  // the rectangle alone
    EXPECT_EQ(gc->CurrentDraggable(), gc->Draggables()[0]);
    Up(2, -2);

    // Three colliders lie under this point. The twins, at 0.785 each, beat the rectangle's 9, and
    // the tie between them must go to slot 2, so an equal area may not replace a pick already
    // made.
    Down(-2, 2);
    EXPECT_EQ(gc->CurrentDraggable(), gc->Draggables()[2]);
    Up(-2, 2);
}

TEST_F(Board, EmptyBoardPicksNothingAndTheNextPressStillWorks) {
    Load(Scene(json::array({Shape("Circle", {0, 0, 0, 0}, {0.8f, 0}, "Red")})));
    Frame();
    GameController* gc = Controller();
    Down(2, 3);
    EXPECT_STREQ(gc->BehaviourName(), "SelectDraggable");
    EXPECT_EQ(gc->CurrentDraggable(), nullptr);
    // The finger is down but holds nothing. Moving and lifting it must neither drag the circle nor
    // leave a state behind that would spoil the next press.
    MoveTo(2.5f, 3);
    Up(2.5f, 3);
    EXPECT_NEAR(PositionOf(0).x, 0, 1e-5f);
    Down(0.2f, 0.1f);
    EXPECT_EQ(gc->CurrentDraggable(), gc->Draggables()[0]);
}

// A screen-space canvas whose left half is a panel that takes rays, and whose right half is a
// decoration that does not.
json OverlayObjects() {
    // With no offset and no size delta the rectangle spans exactly its anchors, which are
    // fractions of the parent: (0, 0) to (0.5, 1) is the left half of the canvas, whatever the
    // screen size.
    auto rect = [](std::vector<float> min, std::vector<float> max) {
        return json{{"type", "RectTransform"}, {"anchorMin", min},           {"anchorMax", max},
                    {"pivot", {0.5, 0.5}},     {"anchoredPosition", {0, 0}}, {"sizeDelta", {0, 0}}};
    };
    return json::array(
        {{{"id", 40}, {"name", "Event System"}, {"components", {{{"type", "EventSystem"}}}}},
         {{"id", 41},
          {"name", "HUD"},
          {"layer", "UI"},
          {"transform", {{"type", "RectTransform"}}},
          {"components", {{{"type", "Canvas"}, {"renderMode", "ScreenSpaceOverlay"}}}}},
         {{"id", 42},
          {"name", "Panel"},
          {"parent", 41},
          {"layer", "UI"},
          {"transform", rect({0, 0}, {0.5f, 1})},
          {"components", {{{"type", "Image"}, {"raycastTarget", true}}}}},
         {{"id", 43},
          {"name", "Decoration"},
          {"parent", 41},
          {"layer", "UI"},
          {"transform", rect({0.5f, 0}, {1, 1})},
          {"components", {{{"type", "Image"}, {"raycastTarget", false}}}}}});
}

TEST_F(Board, APressOverTheInterfaceNeverPicksTheShapeBeneath) {
    Load(Scene(json::array({Shape("Circle", {-1.5f, 0, 0, 0}, {1, 0}, "Red"),
                            Shape("Circle", {1.5f, 0, 0, 0}, {1, 0}, "Blue")}),
               OverlayObjects()));
    Frame();
    GameController* gc = Controller();
    Down(-1.5f, 0);
    EXPECT_TRUE(Tintwell::Helpers::IsOverUI());
    EXPECT_FALSE(Tintwell::Helpers::results.empty());
    EXPECT_STREQ(gc->BehaviourName(), "SelectDraggable");
    EXPECT_EQ(gc->CurrentDraggable(), nullptr);
    Up(-1.5f, 0);

    Down(1.5f, 0);  // under an interface element that takes no rays
    EXPECT_FALSE(Tintwell::Helpers::IsOverUI());
    EXPECT_TRUE(Tintwell::Helpers::results.empty());
    EXPECT_EQ(gc->CurrentDraggable(), gc->Draggables()[1]);
    Up(1.5f, 0);
}

TEST_F(Board, TrianglesArePickedOverTheDrawnTriangleOnly) {
    // Side 2 at the origin: apex (0, 1.155), base corners (+-1, -0.577). A negative side draws
    // the same triangle, so it must pick the same points.
    struct Case {
        // A board point, so the vector's y is the board's z.
        Vector2 at;
        bool picked;
    };
    const Case cases[] = {
        {{0, 1.05f}, true}, {{-0.85f, -0.5f}, true}, {{0.85f, -0.5f}, true}, {{0, -0.5f}, true},
        {{0, 1.3f}, false}, {{0, -0.7f}, false},     {{-0.8f, 0.4f}, false}, {{0.8f, 0.4f}, false},
    };
    for (float side : {2.0f, -2.0f}) {
        Load(Scene(json::array({Shape("Triangle", {0, 0, 0, 0}, {side, 0}, "Red")})));
        Frame();
        GameController* gc = Controller();
        for (const Case& c : cases) {
            Down(c.at.x, c.at.y);
            // The behaviour's name tells whether this very press began a drag, without relying on
            // what an earlier point may have left in CurrentDraggable.
            const bool picked = std::string(gc->BehaviourName()) == "HandleDraggableMovement";
            EXPECT_EQ(picked, c.picked) << "side " << side << " at " << c.at.x << ", " << c.at.y;
            // Lifting ends a drag that a hit began, and the extra frame follows it, so the next
            // point is again judged from the selecting state. Since the shape is lifted where it
            // was picked, it also stays at the origin for the later points.
            Up(c.at.x, c.at.y);
            Frame();
        }
    }
}

TEST_F(Board, AHeldShapeKeepsItsOffsetAndIsHeldAtGameplayDepth) {
    Load(Scene(json::array({Shape("Circle", {1, 0.6f, 1, 5}, {1, 0}, "Red")}), json::array(),
               {{"gameplayDepth", 0.35}}));
    Frame();
    Down(1.4f, 0.7f);  // 0.4 right of and 0.3 below the centre
    // Nothing moves in the frame of the pick.
    EXPECT_NEAR(PositionOf(0).y, 0.6f, 1e-5f);
    ExpectNear(Slots()->GetPositions()[0], {1, 0.6f, 1, 5}, "slot at the pick");

    MoveTo(2.4f, -1.3f);
    Vector3 at = PositionOf(0);
    // The offset from finger to centre, (0.4, -0.3), is fixed at the pick. The finger at (2.4,
    // -1.3) therefore puts the centre at (2.0, -1.0), and y drops from 0.6 to the scene's
    // gameplayDepth of 0.35.
    EXPECT_NEAR(at.x, 2.0f, 1e-3f);
    EXPECT_NEAR(at.y, 0.35f, 1e-6f);
    EXPECT_NEAR(at.z, -1.0f, 1e-3f);
    // The slot follows, its w cleared by the move.
    ExpectNear(Slots()->GetPositions()[0], {at.x, 0.35f, at.z, 0}, "slot while held");

    // A second move shows that the offset is not taken anew or added up between frames: -1.6 - 0.4
    // is -2 and 2.7 + 0.3 is 3.
    MoveTo(-1.6f, 2.7f);
    at = PositionOf(0);
    EXPECT_NEAR(at.x, -2.0f, 1e-3f);
    EXPECT_NEAR(at.z, 3.0f, 1e-3f);
    Up(-1.6f, 2.7f);
    EXPECT_NEAR(PositionOf(0).x, -2.0f, 1e-3f);
}

TEST_F(Board, ReleaseEvaluatesTheBoardWhereTheShapeComesToRest) {
    // A bird at (2, 0) asking for red; the red circle starts at (-2, 0). A second bird that
    // nothing meets keeps the first from being solved, so every drop evaluates it again.
    Load(Scene(json::array({Shape("Circle", {-2, 0, 0, 0}, {1, 0}, "Red")}),
               json::array({BirdObject(10, 2, 0, {"Red"}), BirdObject(11, 0, -4, {"Blue"})}),
               {{"hardMatchThreshold", 2}}));
    Frame();
    // The scene has two birds, and the checks below rely on this lookup giving the one at (2, 0)
    // that asks for red.
    Bird* bird = engine::FindFirst<Bird>();
    ASSERT_NE(bird, nullptr);
    Down(-2, 0);
    MoveTo(2, 0);  // drawn over the bird in this frame
    // Moved away and lifted in one frame: the shape rests far from the bird, and so does the
    // judgement.
    Up(-2, 3.5f);
    EXPECT_NEAR(PositionOf(0).x, -2, 1e-3f);
    EXPECT_NEAR(PositionOf(0).z, 3.5f, 1e-3f);
    EXPECT_NEAR(Slots()->GetPositions()[0].z, 3.5f, 1e-3f);
    EXPECT_FALSE(bird->CurrentlyMatched());

    // Moved onto the bird and lifted in one frame: met at once, by the drop itself.
    Down(-2, 3.5f);
    // Picking the circle at its resting place shows that its collider went along with the drop,
    // not just its slot.
    EXPECT_STREQ(Controller()->BehaviourName(), "HandleDraggableMovement");
    MoveTo(-1.5f, 3);
    Up(2, 0);
    EXPECT_TRUE(bird->CurrentlyMatched());
    EXPECT_TRUE(bird->GetColorMatchResult());
}

TEST_F(Board, LockingFreezesADragWithoutEvaluatingAndUnlockingSelectsAgain) {
    Load(Scene(json::array({Shape("Circle", {-2, 0, 0, 0}, {1, 0}, "Red")}),
               json::array({BirdObject(10, 2, 0, {"Red"})})));
    Frame();
    GameController* gc = Controller();
    Bird* bird = engine::FindFirst<Bird>();
    Down(-2, 0);
    MoveTo(2, 0);
    gc->LockGame();
    EXPECT_STREQ(gc->BehaviourName(), "");
    MoveTo(0, 3);
    Up(0, 3);
    // The finger went on to (0, 3) after the lock, but the shape stays where the last unlocked
    // frame had put it.
    EXPECT_NEAR(PositionOf(0).x, 2, 1e-3f);
    EXPECT_FALSE(bird->CurrentlyMatched());  // no drop, no evaluation

    // While locked, presses pick nothing.
    Down(2, 0);
    EXPECT_EQ(gc->CurrentDraggable(), gc->Draggables()[0]);  // kept from before, not re-picked
    EXPECT_STREQ(gc->BehaviourName(), "");
    Up(2, 0);

    gc->UnlockGame();
    EXPECT_STREQ(gc->BehaviourName(), "SelectDraggable");
    Down(2, 0);
    EXPECT_STREQ(gc->BehaviourName(), "HandleDraggableMovement");
    // Unlocking mid-drag abandons it: no drop.
    gc->UnlockGame();
    Up(2, 0);
    EXPECT_FALSE(bird->CurrentlyMatched());
    // A press and release without any movement is still a drop. The circle has lain on the bird
    // since before the lock, and this is the first time it is judged there.
    Down(2, 0);
    Up(2, 0);
    EXPECT_TRUE(bird->CurrentlyMatched());
}

// A rainbow as the shop places it: a sphere collider on the draggable layer, drawn by itself.
json RainbowObject(int id, float x, float z) {
    // The collider's 0.5 times the scale of 2 gives a radius of 1 in the world. Its layer is what
    // lets a press find it among the shapes.
    return {{"id", id},
            {"name", "Rainbow"},
            {"layer", "Draggable"},
            {"transform", {{"position", {x, 0.1, z}}, {"scale", {2, 2, 2}}}},
            {"components",
             {{{"type", "SphereCollider"}, {"radius", 0.5}}, {{"type", "DraggableRainbow"}}}}};
}

TEST_F(Board, DraggingARainbowMovesOnlyTheRainbow) {
    Load(Scene(json::array({Shape("Rectangle", {0, 0, 0, 0}, {3, 3}, "Blue")}),
               json::array({RainbowObject(20, 1, 1)})));
    Frame();
    auto* rainbow = engine::FindFirst<DraggableRainbow>();
    ASSERT_NE(rainbow, nullptr);
    EXPECT_FLOAT_EQ(rainbow->Radius(), 1);
    const auto before = Slots()->GetPositions();
    Down(1, 1);  // over the rectangle too; the rainbow is smaller
    EXPECT_EQ(Controller()->CurrentDraggable(), rainbow);
    MoveTo(2, -1);
    Up(2, -1);
    const Vector3 at = rainbow->TransForm()->position();
    EXPECT_NEAR(at.x, 2, 1e-3f);
    EXPECT_NEAR(at.y, 0.2f, 1e-6f);
    EXPECT_NEAR(at.z, -1, 1e-3f);
    const auto after = Slots()->GetPositions();
    for (size_t i = 0; i < 13; ++i) ExpectNear(after[i], before[i], "slot");
}

// A rainbow counts a quarter of its disc when a press picks the smallest thing under it, so it
// comes up over a larger circle it lies on but not over a circle of less than that quarter.
TEST_F(Board, ARainbowIsPickedOverACircleUnlessTheCircleIsUnderAQuarterOfItsDisc) {
    const struct {
        float circleRadius;  // the rainbow's radius is 1: a quarter of its disc is pi / 4
        bool rainbowPicked;
    } cases[] = {{0.6f, true}, {0.4f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.circleRadius);
        Load(Scene(json::array({Shape("Circle", {1, 0, 1, 0}, {2 * c.circleRadius, 0}, "Red")}),
                   json::array({RainbowObject(20, 1, 1)})));
        Frame();
        Down(1, 1);
        auto* rainbow = engine::FindFirst<DraggableRainbow>();
        EXPECT_EQ(Controller()->CurrentDraggable(), c.rainbowPicked
                                                        ? static_cast<IDraggable*>(rainbow)
                                                        : Controller()->Draggables()[0]);
        Up(1, 1);
    }
}

TEST_F(Board, AFingerLiftedAsTheHeldRainbowIsFoundGoneStillJudgesTheDrop) {
    // A red bird already covered by its circle: the first evaluation meets it.
    Load(Scene(json::array({Shape("Circle", {-2, 0, 0, 0}, {0.9f, 0}, "Red")}),
               json::array({RainbowObject(20, 2, 2), BirdObject(21, -2, 0, {"Red"})})));
    Frame();
    int evaluatedMet = 0;
    GameController::onSoftMatch.AddFunctor(this, [&] { ++evaluatedMet; });
    Down(2, 2);
    engine::GameObject* rainbow = engine::FindFirst<DraggableRainbow>()->gameObject();
    ASSERT_EQ(Controller()->CurrentDraggable(), rainbow->GetComponent<DraggableRainbow>());
    MoveTo(2.5f, 2);
    engine::DestroyImmediate(rainbow);  // a match elsewhere took it while the finger held it
    Up(2.5f, 2);
    EXPECT_STREQ(Controller()->BehaviourName(), "SelectDraggable");
    EXPECT_EQ(evaluatedMet, 1) << "the lift was not judged";
}

TEST_F(Board, ARainbowThatShrinksAwayWhileHeldIsLetGo) {
    // A match set off by the shop while a finger holds a rainbow destroys that rainbow under
    // the finger; the drag must let go of it rather than move freed memory.
    Load(Scene(json::array({Shape("Circle", {-3, 0, 0, 0}, {0.5f, 0}, "Red")})));
    Frame();
    auto* prefab = engine::AssetDatabase::Load<engine::Prefab>("assets/templates/Rainbow.json");
    engine::GameObject* go = engine::Instantiate(prefab);
    go->transform()->SetPosition({1, 0.2f, 1});
    Frame();
    Down(1, 1);
    ASSERT_EQ(Controller()->CurrentDraggable(), go->GetComponent<DraggableRainbow>());
    // The token can be asked after the object is destroyed, when go itself must no longer be
    // followed.
    const engine::LifeToken life = go->GetLifeToken();
    go->GetComponent<DraggableRainbow>()->TweenAndDestroy();
    // The finger keeps moving in small steps so that the drag is live at the moment the object
    // goes. The cap of 200 frames turns a shrink that never ends into a failed check below, not a
    // hang.
    for (int i = 0; i < 200 && engine::IsAlive(life); ++i) MoveTo(1 + 0.005f * i, 1);
    ASSERT_FALSE(engine::IsAlive(life));
    MoveTo(2, 1);
    EXPECT_STREQ(Controller()->BehaviourName(), "SelectDraggable");
    Up(2, 1);
    Down(-3, 0);  // the board still takes presses
    EXPECT_EQ(Controller()->CurrentDraggable(), Controller()->Draggables()[0]);
    Up(-3, 0);
}

TEST_F(Board, ARainbowFromItsTemplateShrinksAwayOnceEvenWhenAskedTwice) {
    Load(Scene(json::array()));
    Frame();
    auto* prefab = engine::AssetDatabase::Load<engine::Prefab>("assets/templates/Rainbow.json");
    engine::GameObject* go = engine::Instantiate(prefab);
    auto* rainbow = go->GetComponent<DraggableRainbow>();
    ASSERT_NE(rainbow, nullptr);
    Frame();
    EXPECT_NEAR(rainbow->Radius(), 1.2f, 1e-5f);  // collider 0.5 times scale 2.4

    // Two birds of one hard match both ask it to go.
    const engine::LifeToken life = go->GetLifeToken();
    rainbow->TweenAndDestroy();
    rainbow->TweenAndDestroy();
    Frame(0.1f);
    const float mid = go->transform()->localScale().x;
    EXPECT_NE(mid, 2.4f);  // under way (the template's ease winds up before it shrinks)
    for (int i = 0; i < 10 && engine::IsAlive(life); ++i) Frame(0.1f);
    EXPECT_FALSE(engine::IsAlive(life));
    EXPECT_TRUE(DraggableRainbow::Active().empty());
    Frame(0.1f);

    // A level that ends mid-shrink takes the tween with it.
    go = engine::Instantiate(prefab);
    Frame();
    go->GetComponent<DraggableRainbow>()->TweenAndDestroy();
    Frame(0.1f);
    Load(Scene(json::array()));
    for (int i = 0; i < 6; ++i) Frame(0.1f);
    EXPECT_TRUE(DraggableRainbow::Active().empty());
}

TEST_F(Board, OnlyTheFirst13ShapesArePlayedAndTheHitBufferOutgrowsTheRainbows) {
    json shapes = json::array();
    for (int i = 0; i < 15; ++i)
        shapes.push_back(Shape("Circle", {-3 + 0.4f * i, 0, 0, 0}, {0.3f, 0}, "Red"));
    Load(Scene(shapes));
    Frame();
    EXPECT_EQ(Controller()->Shapes().size(), 13u);
    EXPECT_EQ(Controller()->Draggables().size(), 13u);
    EXPECT_EQ(Controller()->ShapeHitBufferLength(), 14);
    EXPECT_EQ(engine::FindAll<DraggableVenn>().size(), 13u);

    // All thirteen on one spot and two rainbows over them (two purchases): fifteen colliders
    // under the finger. The buffer grows past them at the press, so no hit is dropped and the
    // smallest circle, lying lowest, is still the pick.
    json stacked = json::array();
    for (int i = 0; i < 13; ++i)
        stacked.push_back(Shape("Circle", {0, 0, 0, 0}, {0.5f + 0.01f * i, 0}, "Red"));
    Load(Scene(stacked, json::array({RainbowObject(20, 0, 0), RainbowObject(21, 0, 0)})));
    Frame();
    // The two rainbows are already in the scene, yet the length is still 13 + 1. It changes at the
    // press, to 15 colliders plus one, which makes the 16 expected below.
    EXPECT_EQ(Controller()->ShapeHitBufferLength(), 14);
    Down(0, 0);
    EXPECT_EQ(Controller()->CurrentDraggable(), Controller()->Draggables()[0]);
    EXPECT_EQ(Controller()->ShapeHitBufferLength(), 16);
}

// Authoring slips: each is named on stderr (or refused by the loader) and the level still runs
// frames and takes presses without crashing.
TEST_F(Board, BrokenBoardsAreReportedAndKeepRunning) {
    struct Case {
        const char* what;
        std::function<json()> scene;
        bool loads;
        const char* message;
    };
    const json circle = json::array({Shape("Circle", {0, 0, 0, 0}, {1, 0}, "Red")});
    const std::vector<Case> cases = {
        {"no board object",
         [&] {
             json j = json::parse(Scene(circle));
             j["objects"].erase(1);
             return j;
         },
         true, "no Background object"},
        {"a controller without its shader bridge",
         [&] {
             json j = json::parse(Scene(circle));
             j["objects"][2]["components"].erase(0);
             return j;
         },
         true, "needs the board's ShaderController"},
        {"a triangle without the pick mesh",
         [&] {
             json j =
                 json::parse(Scene(json::array({Shape("Triangle", {0, 0, 0, 0}, {2, 0}, "Red")})));
             j["objects"][2]["components"][1].erase("triangleMesh");
             return j;
         },
         true, "no triangle mesh"},
        {"a rainbow without a collider",
         [&] {
             json j = json::parse(Scene(circle));
             j["objects"].push_back({{"id", 9},
                                     {"name", "Bare Rainbow"},
                                     {"components", {{{"type", "DraggableRainbow"}}}}});
             return j;
         },
         true, "has no SphereCollider"},
        {"no draggable template",
         [&] {
             json j = json::parse(Scene(circle));
             j["objects"][2]["components"][1].erase("draggablePrefab");
             return j;
         },
         false, "draggablePrefab"},
        {"a shape without a colour",
         [&] {
             json j = json::parse(Scene(circle));
             j["objects"][2]["components"][1]["shapes"][0].erase("ColorData");
             return j;
         },
         false, "ColorData"},
    };
    for (const Case& c : cases) {
        engine::LogCapture capture;
        content.Build({{"scenes/Test.json", c.scene().dump()}});
        const bool loaded = engine::SceneManager::LoadScene(0);
        if (loaded) {
            Frame();
            Down(0, 0);
            MoveTo(0.5f, 0.5f);
            Up(0.5f, 0.5f);
        }
        const std::string err = capture.Text();
        EXPECT_EQ(loaded, c.loads) << c.what << "\n" << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << "\n" << err;
    }
}

TEST_F(Board, IdleAndDraggingFramesAllocateNothing) {
    json shapes = json::array();
    // All 13 slots are filled, alternating triangles and circles in two colours, so the count
    // covers a full board with more than one kind of collider.
    for (int i = 0; i < 13; ++i)
        shapes.push_back(Shape(i % 2 ? "Circle" : "Triangle", {-2 + 0.3f * i, 0, 0, 0}, {1, 0},
                               i % 3 ? "Red" : "Blue"));
    const long atLoad = testsupport::AllocationCounter::count;
    Load(Scene(shapes,
               json::array({BirdObject(10, 0, 2, {"Red"}), BirdObject(11, 1, 2, {"Blue"})})));
    // Loading must raise the counter. Without this check a counter that was not hooked up would
    // read zero and let both checks below pass for nothing.
    ASSERT_GT(testsupport::AllocationCounter::count, atLoad) << "the counter counts";
    Frame();
    // A whole pick, drag and drop runs before counting, so storage that is allocated once on first
    // use is already there.
    Down(0, 0);
    MoveTo(1, 1);
    Up(1, 1);
    Frame();
    const long before = testsupport::AllocationCounter::count;
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(testsupport::AllocationCounter::count - before, 0) << "idle";

    // Holding a shape writes its slot every frame, into storage kept from the frame before.
    Down(0.7f, 0.5f);
    ASSERT_STREQ(Controller()->BehaviourName(), "HandleDraggableMovement");
    MoveTo(1.2f, 1);
    // The pick and the first move stay outside the count. The 30 moves after it each go to a new
    // point, from (1.2, 1) to (2.65, 0.13), so the slot really changes from frame to frame.
    const long held = testsupport::AllocationCounter::count;
    for (int i = 0; i < 30; ++i) MoveTo(1.2f + 0.05f * i, 1 - 0.03f * i);
    EXPECT_EQ(testsupport::AllocationCounter::count - held, 0) << "dragging";
    Up(2, 0);
}

}  // namespace
