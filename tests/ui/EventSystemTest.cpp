// Ray casts of a screen point against the interface, and the pointer delivered to widgets:
// press/release pairing for clicks, drags for sliders, and the real input path.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace uitest {
namespace {

std::vector<std::string> Names(const std::vector<RaycastResult>& r) {
    std::vector<std::string> out;
    for (const auto& x : r) out.push_back(x.gameObject->name());
    return out;
}

// Two overlay canvases at the reference size (one canvas unit = one pixel, origin at the
// screen centre) and a world-space canvas seen by a camera.
class RaycastTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        low = MakeCanvas("Low", 0);
        high = MakeCanvas("High", 5);
        Transform* l = low->transform();
        Element(l, "Panel", {0, 0}, {800, 800});
        Element(l, "Button", {0, 0}, {200, 100});  // later sibling: on top of Panel
        Element(l, "Hidden", {300, 300}, {100, 100})->gameObject()->SetActive(false);
        Element(l, "Decor", {-300, 300}, {100, 100})->raycastTarget = false;
        auto* ghost = Element(l, "Ghost", {300, -300}, {100, 100});
        ghost->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
        Element(high->transform(), "Popup", {100, 0}, {200, 200});
    }
    std::vector<std::string> Hit(Vector2 screen) {
        std::vector<RaycastResult> r;
        EventSystem::RaycastScreenPoint(screen, r);
        return Names(r);
    }
    Canvas* low = nullptr;
    Canvas* high = nullptr;
};

TEST_F(RaycastTest, TopMostFirstAcrossElementsAndCanvases) {
    const Vector2 c{540, 960};  // screen centre
    struct Case {
        const char* what;
        Vector2 point;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"overlap in one canvas: later sibling first", c + Vector2{-50, 0}, {"Button", "Panel"}},
        {"higher sorting order first", c + Vector2{50, 0}, {"Popup", "Button", "Panel"}},
        {"inactive element is not hit", c + Vector2{300, 300}, {"Panel"}},
        {"raycastTarget off is not hit", c + Vector2{-300, 300}, {"Panel"}},
        {"group without ray casts is not hit", c + Vector2{300, -300}, {"Panel"}},
        {"outside everything", {5, 5}, {}},
        {"edge of the button counts", c + Vector2{-100, 50}, {"Button", "Panel"}},
    };
    for (const Case& k : cases) EXPECT_EQ(Hit(k.point), k.expected) << k.what;

    high->sortingOrder = -1;  // now under Low
    EXPECT_EQ(Hit(c + Vector2{50, 0}), (std::vector<std::string>{"Button", "Panel", "Popup"}));
    low->SetEnabled(false);  // a disabled canvas takes no ray casts
    EXPECT_EQ(Hit(c + Vector2{50, 0}), std::vector<std::string>{"Popup"});
}

// Each canvas keeps its list of ray-cast targets between casts; every change that bears on it
// must show in the very next cast, with no frame in between.
TEST_F(RaycastTest, KeptTargetsFollowEveryChangeAtTheNextCast) {
    const Vector2 c{540, 960};
    const Vector2 ghost = c + Vector2{300, -300}, hidden = c + Vector2{300, 300};
    EXPECT_EQ(Hit(c + Vector2{-50, 0}), (std::vector<std::string>{"Button", "Panel"}));
    Transform* button = low->transform()->Find("Button");
    button->SetSiblingIndex(0);  // now under the panel
    EXPECT_EQ(Hit(c + Vector2{-50, 0}), (std::vector<std::string>{"Panel", "Button"}));
    low->transform()->Find("Ghost")->gameObject()->GetComponent<CanvasGroup>()->blocksRaycasts =
        true;
    EXPECT_EQ(Hit(ghost), (std::vector<std::string>{"Ghost", "Panel"}));
    low->transform()->Find("Hidden")->gameObject()->SetActive(true);
    EXPECT_EQ(Hit(hidden), (std::vector<std::string>{"Hidden", "Panel"}));
    button->gameObject()->GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(Hit(c + Vector2{-50, 0}), std::vector<std::string>{"Panel"});
}

TEST_F(RaycastTest, ResultsCarryWhereAndWhat) {
    std::vector<RaycastResult> r;
    EventSystem::RaycastScreenPoint({540 + 50, 960}, r);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].canvas, high);
    EXPECT_EQ(r[0].sortingOrder, 5);
    EXPECT_NEAR(r[0].worldPosition.x, 590, 1e-3f);
    EXPECT_GT(r[1].depth, r[2].depth);  // Button above Panel
    EXPECT_EQ(r[1].graphic, r[1].gameObject->GetComponent<Graphic>());
}

TEST_F(RaycastTest, WorldSpaceCanvasIsHitThroughTheMainCamera) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 10;  // 20 world units over 1920 pixels
    camGo->transform()->SetPosition({0, 0, -10});
    GameObject* wgo = GameObject::Create("World");
    wgo->AddComponent<RectTransform>()->SetSizeDelta({4, 4});
    wgo->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    Element(wgo->transform(), "Sign", {0, 0}, {2, 2});
    low->gameObject()->SetActive(false);
    high->gameObject()->SetActive(false);
    // 1 world unit = 96 pixels; the 2x2 sign covers 540 +- 96.
    EXPECT_EQ(Hit({540 + 90, 960}), std::vector<std::string>{"Sign"});
    EXPECT_EQ(Hit({540 + 100, 960}), std::vector<std::string>{});
    std::vector<RaycastResult> r;
    EventSystem::RaycastScreenPoint({540, 960}, r);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(r[0].distance, 10 - cam->nearClipPlane, 1e-3f);
}

TEST_F(RaycastTest, PointerOverInterfaceFollowsThePointer) {
    EventSystem* es = MakeEventSystem();
    EXPECT_EQ(EventSystem::current(), es);
    Idle({540, 960});
    EXPECT_TRUE(es->IsPointerOverGameObject());
    Idle({5, 5});
    EXPECT_FALSE(es->IsPointerOverGameObject());
}

class ClickTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        MakeEventSystem();
        canvas = MakeCanvas();
        // The image first, as a scene file lists them: the button tints its own graphic.
        a = Element(canvas->transform(), "A", {-200, 0}, {200, 100})
                ->gameObject()
                ->AddComponent<Button>();
        b = Element(canvas->transform(), "B", {200, 0}, {200, 100})
                ->gameObject()
                ->AddComponent<Button>();
        a->onClick.AddFunctor(this, [this] { ++clicksA; });
        b->onClick.AddFunctor(this, [this] { ++clicksB; });
    }
    const Vector2 onA{540 - 200, 960}, onB{540 + 200, 960}, nowhere{10, 10};
    Canvas* canvas = nullptr;
    Button* a = nullptr;
    Button* b = nullptr;
    int clicksA = 0, clicksB = 0;
};

TEST_F(ClickTest, ReleaseOverThePressedButtonClicksOnce) {
    Press(onA);
    EXPECT_EQ(clicksA, 0);  // nothing on the press itself
    Hold(onA + Vector2{30, 10});
    Release(onA + Vector2{30, 10});
    EXPECT_EQ(clicksA, 1);
    Idle(onA);
    EXPECT_EQ(clicksA, 1);
    // Press and release inside one frame still clicks.
    Pointer(onA, true, true, false);
    EXPECT_EQ(clicksA, 2);
    EXPECT_EQ(clicksB, 0);
}

TEST_F(ClickTest, ReleaseElsewhereDoesNotClick) {
    Press(onA);
    Hold(onB);
    Release(onB);  // pressed on A, released on B: neither clicks
    Press(onA);
    Release(nowhere);
    EXPECT_EQ(clicksA, 0);
    EXPECT_EQ(clicksB, 0);
    // Leaving and coming back before the release is a click.
    Press(onA);
    Hold(nowhere);
    Hold(onA);
    Release(onA);
    EXPECT_EQ(clicksA, 1);
}

TEST_F(ClickTest, NonInteractableButtonsDoNotClickAndLookDisabled) {
    a->SetInteractable(false);
    for (int i = 0; i < 10; ++i) Idle();  // longer than the 0.1 s fade
    Press(onA);
    Release(onA);
    EXPECT_EQ(clicksA, 0);
    const Color tint = a->targetGraphic->tint();
    EXPECT_EQ(tint, a->colors.disabledColor);
    // Turned off between press and release: no click either.
    Press(onB);
    b->SetInteractable(false);
    Release(onB);
    EXPECT_EQ(clicksB, 0);
    // A canvas group that is not interactable switches its buttons off.
    a->SetInteractable(true);
    b->SetInteractable(true);
    canvas->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    Press(onB);
    Release(onB);
    EXPECT_EQ(clicksB, 0);
}

TEST_F(ClickTest, PressedTintFadesInAndBackOut) {
    Graphic* g = a->targetGraphic;
    ASSERT_NE(g, nullptr);
    Press(onA);
    for (int i = 0; i < 10; ++i) Hold(onA);  // longer than the 0.1 s fade
    EXPECT_EQ(g->tint(), a->colors.pressedColor);
    Release(onA);
    for (int i = 0; i < 10; ++i) Idle();
    EXPECT_EQ(g->tint(), a->colors.normalColor);
}

TEST_F(ClickTest, ClickThatDestroysItsButtonIsSafe) {
    a->onClick.AddFunctor(a, [this] { DestroyImmediate(a->gameObject()); });
    Press(onA);
    Release(onA);
    EXPECT_EQ(clicksA, 1);
    Press(onA);
    Release(onA);
    EXPECT_EQ(clicksA, 1);
}

TEST_F(ClickTest, TouchesThroughInputReachTheButtons) {
    // The real path: a finger queued with Input, turned into the primary pointer in the
    // Input stage, read by the event system in its Update.
    Input::Install();
    Input::QueueTouch(Input::RawKind::Down, 1, onB);
    Engine::RunFrame(1.0f / 60);
    Input::QueueTouch(Input::RawKind::Up, 1, onB);
    Engine::RunFrame(1.0f / 60);
    Engine::RunFrame(1.0f / 60);
    EXPECT_EQ(clicksB, 1);
    EXPECT_EQ(clicksA, 0);
}

}  // namespace
}  // namespace uitest
