// Rectangle layout: anchors, pivot, anchored position and size delta against hand-computed
// rectangles; parents resizing; code moving elements directly; and scene files.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/assets/SceneLoader.h"
#include "engine/assets/SceneManager.h"

namespace uitest {
namespace {

// Coordinates here reach 2000, where neighbouring floats lie about 0.0001 apart, so this allows a
// few rounding steps and still catches a real layout error.
constexpr float Eps = 1e-3f;

// A 1000x500 root with its pivot at the bottom left, so its local space is its pixel grid.
class RectTest : public UiTest {
protected:
    // With no parent and its pivot in the corner, the root grows only up and to the right when a
    // test resizes it. Its bottom-left corner stays at the world origin, which is why the tests
    // can compare world positions with plain pixel numbers.
    void SetUp() override {
        UiTest::SetUp();
        root = GameObject::Create("Root")->AddComponent<RectTransform>();
        root->SetPivot({0, 0});
        root->SetSizeDelta({1000, 500});
    }
    // Without an argument the child goes under the root. Passing false keeps its layout values
    // instead of its world position, so a fresh child starts centred on its parent, at (500, 250)
    // under the root.
    RectTransform* Child(Transform* parent = nullptr) {
        auto* rt = GameObject::Create("Child")->AddComponent<RectTransform>();
        rt->SetParent(parent ? parent : root, false);
        return rt;
    }
    RectTransform* root = nullptr;
};

struct LayoutCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;  // in the root's space (= world here)
};

// The size is the anchor span times the parent's size, plus sizeDelta; the pivot sits at
// anchoredPosition from the anchor reference point. For the inset case the width is 1000 - 20 =
// 980 with the pivot at x = 500, so the left edge is 500 - 490 = 10. For the top-right case the
// pivot is at 1000 - 10 = 990 and the left edge at 990 - 100 = 890.
TEST_F(RectTest, AnchorsPivotAndOffsetsGiveTheRectangle) {
    const LayoutCase cases[] = {
        {"centre point",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {450, 225, 100, 50}},
        {"top-right corner, pivot there",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -20},
         {100, 50},
         {890, 430, 100, 50}},
        {"stretch all, inset 10",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         {10, 10, 980, 480}},
        {"bottom bar, full width, 80 high",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 5},
         {0, 80},
         {0, 5, 1000, 80}},
        {"left half", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0, 500, 500}},
    };
    for (const LayoutCase& c : cases) {
        RectTransform* rt = Child();
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        rt->SetAnchoredPosition(c.anchoredPosition);
        // Corner 0 is the bottom left and corner 2 the top right, so these two fix the whole
        // unrotated rectangle.
        Vector3 w[4];
        rt->GetWorldCorners(w);
        EXPECT_NEAR(w[0].x, c.expected.x, Eps) << c.what;
        EXPECT_NEAR(w[0].y, c.expected.y, Eps) << c.what;
        EXPECT_NEAR(w[2].x, c.expected.xMax(), Eps) << c.what;
        EXPECT_NEAR(w[2].y, c.expected.yMax(), Eps) << c.what;
        EXPECT_NEAR(rt->rect().width, c.expected.width, Eps) << c.what;
        // The pivot is where the transform sits.
        EXPECT_NEAR(rt->position().x, c.expected.x + c.pivot.x * c.expected.width, Eps) << c.what;
    }
}

// Covers both kinds of anchors: the corner element has its anchors in one point and keeps its
// size, while the band's anchors span the parent's width, so its width follows the parent.
TEST_F(RectTest, ParentResizeKeepsAnchoredPositionsAndStretches) {
    RectTransform* corner = Child();
    corner->SetAnchors({1, 1}, {1, 1});
    corner->SetPivot({1, 1});
    corner->SetSizeDelta({100, 50});
    corner->SetAnchoredPosition({-10, -10});
    RectTransform* band = Child();
    band->SetAnchors({0, 0}, {1, 0});
    band->SetSizeDelta({-40, 60});
    RectTransform* grandchild = Child(band);  // centred in the band
    grandchild->SetSizeDelta({10, 10});

    // The corner's pivot moves to 600 - 10 = 590 and 800 - 10 = 790. The band becomes 600 - 40 =
    // 560 wide around x = 300, and the grandchild must move with it though nothing was set on it.
    root->SetSizeDelta({600, 800});
    EXPECT_NEAR(corner->position().x, 590, Eps);
    EXPECT_NEAR(corner->position().y, 790, Eps);
    EXPECT_EQ(corner->anchoredPosition(), Vector2(-10, -10));
    EXPECT_NEAR(band->rect().width, 560, Eps);
    EXPECT_NEAR(grandchild->position().x, 300, Eps);  // follows its resized parent

    root->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 1200);
    EXPECT_NEAR(band->rect().width, 1160, Eps);
    EXPECT_NEAR(grandchild->position().x, 600, Eps);
    // The call takes a final width, not a delta. The anchors already span 1200, so sizeDelta has
    // to become 300 - 1200 = -900.
    band->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    EXPECT_NEAR(band->rect().width, 300, Eps);
    EXPECT_NEAR(band->sizeDelta().x, -900, Eps);
}

// Position and anchored position describe one state, so setting either must update the other. The
// anchor point is the root's bottom-right corner: x = 900 in a root 1000 wide gives -100, and
// after widening to 2000 the same -100 gives 1900.
TEST_F(RectTest, MovingTheTransformDirectlyUpdatesTheAnchoredPosition) {
    RectTransform* rt = Child();
    rt->SetAnchors({1, 0}, {1, 0});
    rt->SetPosition({900, 100, 0});  // as a tween or FollowMouse would
    EXPECT_NEAR(rt->anchoredPosition().x, -100, Eps);
    EXPECT_NEAR(rt->anchoredPosition().y, 100, Eps);
    root->SetSizeDelta({2000, 500});  // and the anchored position is what then survives
    EXPECT_NEAR(rt->position().x, 1900, Eps);
    rt->SetLocalPosition({50, 60, 0});
    EXPECT_NEAR(rt->anchoredPosition().x, 50 - 2000, Eps);

    // Offsets run from the anchors to the rectangle's corners. With both anchors in one point they
    // alone give the size: -100 - (-300) = 200 wide and 40 high.
    rt->SetOffsetMin({-300, 0});
    rt->SetOffsetMax({-100, 40});
    EXPECT_NEAR(rt->rect().width, 200, Eps);
    EXPECT_NEAR(rt->rect().height, 40, Eps);
}

// The new parent covers x from 300 to 500, so a centred child has its anchor at x = 400. Keeping
// the layout moves the child to 400 + 10 = 410; keeping the world pose leaves it at 510 and
// rewrites its anchored position to 510 - 400 = 110.
TEST_F(RectTest, ReparentingKeepsLayoutOrWorldPoseAsAsked) {
    RectTransform* other = Child();
    other->SetAnchors({0, 0}, {0, 0});
    other->SetPivot({0, 0});
    other->SetSizeDelta({200, 200});
    other->SetAnchoredPosition({300, 100});

    RectTransform* keepLayout = Child();
    keepLayout->SetAnchoredPosition({10, 0});  // at (510, 250)
    keepLayout->SetParent(other, false);
    EXPECT_EQ(keepLayout->anchoredPosition(), Vector2(10, 0));
    EXPECT_NEAR(keepLayout->position().x, 300 + 100 + 10, Eps);

    RectTransform* keepWorld = Child();
    keepWorld->SetAnchoredPosition({10, 0});
    keepWorld->SetParent(other, true);
    EXPECT_NEAR(keepWorld->position().x, 510, Eps);
    EXPECT_NEAR(keepWorld->anchoredPosition().x, 510 - 400, Eps);
}

// Each call sets one axis, and the second must leave the first alone. The right edge is at 1000 -
// 20 = 980 and the left one 100 before it; the top is at 500 - 30 = 470 and the bottom 40 below.
TEST_F(RectTest, InsetFromParentEdges) {
    RectTransform* rt = Child();
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 20, 100);
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 30, 40);
    Vector3 w[4];
    rt->GetWorldCorners(w);
    EXPECT_NEAR(w[2].x, 980, Eps);
    EXPECT_NEAR(w[2].y, 470, Eps);
    EXPECT_NEAR(w[0].x, 880, Eps);
    EXPECT_NEAR(w[0].y, 430, Eps);
}

TEST_F(UiTest, SceneFileBuildsTheLayoutWhateverTheParentOrder) {
    // Each child is listed before its parent, so a parent id can name an object further down the
    // file. The scaler likewise comes before its canvas.
    const std::string scene = R"({"objects": [
      {"id": 3, "name": "Label", "parent": 2,
       "transform": {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
                     "pivot": [0, 1], "anchoredPosition": [20, -10], "sizeDelta": [300, 80]},
       "components": [{"type": "Text", "text": "关卡 12", "fontSize": 60}]},
      {"id": 2, "name": "TopBar", "parent": 1,
       "transform": {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
                     "pivot": [0.5, 1], "sizeDelta": [0, 200]},
       "components": [{"type": "Image", "color": "#F4E9D8", "shape": "RoundedRectangle"}]},
      {"id": 1, "name": "Canvas",
       "transform": {"type": "RectTransform"},
       "components": [{"type": "CanvasScaler", "referenceResolution": [1080, 1920]},
                      {"type": "Canvas", "sortingOrder": 2}]}
    ]})";
    // Width and height both halve, so the scale is 0.5 whatever the scaler's match setting.
    Screen::SetSize(540, 960);  // half the reference: everything at half size
    std::vector<GameObject*> order;
    // Fills the list in file order, so order[0] is the label and order[1] the bar. These raw
    // pointers are still used after the scene itself has been moved into the runtime.
    auto loaded = SceneLoader::ParseScene("scenes/UiLayout.json", scene, -1, order);
    Scene* s = Runtime::AddScene(std::move(loaded));
    Runtime::SetActiveScene(s);
    Runtime::ActivateObjects(order);
    Engine::RunFrame(0.016f);

    // The bar spans the full width at the top edge, so its top-left corner is the screen's, and
    // the label's offsets of 20 and 10 become 10 and 5 pixels. Corner 1 is the top left.
    GameObject* label = order[0];
    Vector3 w[4];
    static_cast<RectTransform*>(label->transform())->GetWorldCorners(w);
    // Top-left corner of the label: 20 right, 10 down from the screen's top left, halved.
    EXPECT_NEAR(w[1].x, 10, Eps);
    EXPECT_NEAR(w[1].y, 960 - 5, Eps);
    EXPECT_NEAR(w[2].x - w[1].x, 150, Eps);
    EXPECT_EQ(label->GetComponent<Text>()->text(), "关卡 12");
    EXPECT_EQ(order[1]->GetComponent<Image>()->shape, ImageShape::RoundedRectangle);
}

// The anchor has one number where two are needed. The message must name both the file and the
// field, so that an author can find the mistake.
TEST_F(UiTest, SceneFileErrorsNameTheField) {
    const std::string scene = R"({"objects": [
      {"id": 1, "name": "Bar", "transform": {"type": "RectTransform", "anchorMin": [0]},
       "components": [{"type": "Image"}]}]})";
    std::vector<GameObject*> order;
    try {
        SceneLoader::ParseScene("scenes/Bad.json", scene, -1, order);
        // Reached only if parsing did not throw; it fails the test and leaves it at once.
        FAIL() << "expected a LoadError";
    } catch (const LoadError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("scenes/Bad.json"), std::string::npos) << m;
        EXPECT_NE(m.find("anchorMin"), std::string::npos) << m;
    }
    const std::string badEnum = R"({"objects": [
      {"id": 1, "name": "Bar", "transform": {"type": "RectTransform"},
       "components": [{"type": "Image", "fillMethod": "Radial90"}]}]})";
    // An unknown enum name must raise a LoadError too, rather than fall back to a default; only
    // the exception type is checked here.
    EXPECT_THROW(SceneLoader::ParseScene("scenes/Bad.json", badEnum, -1, order), LoadError);
}

}  // namespace
}  // namespace uitest
