// The general helpers: cached waits, the list and combination utilities, the line and canvas
// geometry, and the scene helpers on a live scene.
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/common/Helpers.h"
#include "tests/game/LoopFixture.h"

using engine::Vector2;
using engine::Vector3;

namespace {

class GeneralHelpers : public looptest::LoopTest {};

using Strings = std::vector<std::string>;

void ExpectNear(Vector3 got, Vector3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

}  // namespace

TEST_F(GeneralHelpers, GetWaitHandsOutOneInstructionPerDuration) {
    const engine::WaitForSeconds& half = Tintwell::Helpers::GetWait(0.5f);
    const engine::WaitForSeconds& quarter = Tintwell::Helpers::GetWait(0.25f);
    EXPECT_EQ(&Tintwell::Helpers::GetWait(0.5f), &half);
    EXPECT_NE(&quarter, &half);
    EXPECT_EQ(half.seconds, 0.5f);
    EXPECT_EQ(quarter.seconds, 0.25f);
    // A NaN duration is one key like any other, and 0 and -0 are the same duration.
    EXPECT_EQ(&Tintwell::Helpers::GetWait(std::nanf("")), &Tintwell::Helpers::GetWait(std::nanf("")));
    EXPECT_EQ(&Tintwell::Helpers::GetWait(0.0f), &Tintwell::Helpers::GetWait(-0.0f));
    EXPECT_EQ(Tintwell::Helpers::WaitDictionary.size(), 4u);
}

TEST_F(GeneralHelpers, PopAndDequeueTakeFromTheEndsAndRemoveTheFirstEqualElement) {
    Strings list{"A", "B", "A"};
    EXPECT_EQ(Tintwell::Helpers::Pop(list), "A");
    EXPECT_EQ(list, (Strings{"B", "A"}));  // the first A went, not the last
    Strings queue{"A", "B"};
    EXPECT_EQ(Tintwell::Helpers::Dequeue(queue), "A");
    EXPECT_EQ(queue, Strings{"B"});
    Strings empty;
    EXPECT_EQ(Tintwell::Helpers::Pop(empty), "");
    EXPECT_EQ(Tintwell::Helpers::Dequeue(empty), "");
    EXPECT_EQ(Tintwell::Helpers::GetRandom(empty), "");
}

TEST_F(GeneralHelpers, GetRandomDrawsFromTheSharedSourceAndCanRemoveTheChoice) {
    const Strings list{"a", "b", "c", "d"};
    // The same seed, the same draws: the pick is the shared source's integer below the count.
    engine::Random::InitState(7);
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i) expected.push_back(engine::Random::Range(0, 4));
    engine::Random::InitState(7);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Tintwell::Helpers::GetRandom(list),
                  list[static_cast<size_t>(expected[static_cast<size_t>(i)])]);

    Strings bag{"x", "y", "z"};
    std::unordered_set<std::string> seen;
    while (!bag.empty()) {
        const size_t before = bag.size();
        const std::string picked = Tintwell::Helpers::GetRandom(bag, true);
        EXPECT_EQ(bag.size(), before - 1);
        EXPECT_TRUE(seen.insert(picked).second) << picked << " drawn twice";
    }
    Strings kept{"x", "y"};
    Tintwell::Helpers::GetRandom(kept, false);
    EXPECT_EQ(kept.size(), 2u);

    const std::unordered_set<int> set{3, 5, 8};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(set.count(Tintwell::Helpers::GetRandom(set)), 1u);
}

TEST_F(GeneralHelpers, ShuffleDrawsOnceForEveryPositionFromTheEnd) {
    struct Case {
        Strings list;
        std::vector<int> draws;  // what the generator answers, one per bound asked for
        std::vector<int> bounds;
        Strings result;
    };
    const Case cases[] = {
        {{}, {}, {}, {}},
        {{"a"}, {}, {}, {"a"}},
        // k = 0 with n = 4: the last element swaps with the first, and so on down.
        {{"a", "b", "c", "d"}, {0, 0, 0}, {4, 3, 2}, {"b", "c", "d", "a"}},
        // Every draw at its own position: nothing moves.
        {{"a", "b", "c", "d"}, {3, 2, 1}, {4, 3, 2}, {"a", "b", "c", "d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.size());
        Strings list = c.list;
        std::vector<int> bounds;
        size_t next = 0;
        Tintwell::Helpers::Shuffle(list, [&](int bound) {
            bounds.push_back(bound);
            return c.draws.at(next++);
        });
        EXPECT_EQ(bounds, c.bounds);
        EXPECT_EQ(list, c.result);
    }

    // The form that draws from the engine's random source keeps the elements, only their order
    // changes.
    Strings colours{"red", "red", "blue", "yellow"};
    Tintwell::Helpers::Shuffle(colours);
    std::sort(colours.begin(), colours.end());
    EXPECT_EQ(colours, (Strings{"blue", "red", "red", "yellow"}));
}

TEST_F(GeneralHelpers, DifferentCombinationsListsEachSubsetOnceInPositionOrder) {
    struct Case {
        Strings elements;
        int k;
        std::vector<Strings> want;
    };
    const Case cases[] = {
        {{"a", "b", "c"}, 2, {{"a", "b"}, {"a", "c"}, {"b", "c"}}},
        {{"a", "b", "c"}, 0, {{}}},
        {{"a", "b", "c"}, 4, {}},
        {{"a", "b", "c"}, -1, {}},
        {{"a", "b", "c"}, 3, {{"a", "b", "c"}}},
        {{}, 0, {{}}},
        {{"a", "b", "c", "d"},
         3,
         {{"a", "b", "c"}, {"a", "b", "d"}, {"a", "c", "d"}, {"b", "c", "d"}}},
        // Equal elements at different positions are different combinations.
        {{"x", "x", "y"}, 2, {{"x", "x"}, {"x", "y"}, {"x", "y"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        std::vector<Strings> got;
        for (const Strings& combination : Tintwell::Helpers::DifferentCombinations(c.elements, c.k))
            got.push_back(combination);
        EXPECT_EQ(got, c.want);
    }
}

TEST_F(GeneralHelpers, VectorHelpersReturnChangedCopies) {
    const Vector3 v{1, 2, 3};
    EXPECT_EQ(Tintwell::Helpers::SetX(v, 9), (Vector3{9, 2, 3}));
    EXPECT_EQ(Tintwell::Helpers::AddX(v, 9), (Vector3{10, 2, 3}));
    EXPECT_EQ(Tintwell::Helpers::SetY(v, 9), (Vector3{1, 9, 3}));
    EXPECT_EQ(Tintwell::Helpers::AddY(v, 9), (Vector3{1, 11, 3}));
    EXPECT_EQ(Tintwell::Helpers::SetZ(v, 9), (Vector3{1, 2, 9}));
    EXPECT_EQ(Tintwell::Helpers::AddZ(v, 9), (Vector3{1, 2, 12}));
    EXPECT_EQ(Tintwell::Helpers::SetX(Vector2{1, 2}, 9), (Vector2{9, 2}));
    EXPECT_EQ(Tintwell::Helpers::AddX(Vector2{1, 2}, 9), (Vector2{10, 2}));
    EXPECT_EQ(v, (Vector3{1, 2, 3}));
}

TEST_F(GeneralHelpers, NearestPointLiesOnTheWholeLine) {
    struct Case {
        Vector3 start, end, point, want;
    };
    const Case cases[] = {
        {{0, 0, 0}, {2, 0, 0}, {5, 3, 0}, {5, 0, 0}},          // past the end: not clamped
        {{0, 0, 0}, {2, 0, 0}, {-1, 0, 4}, {-1, 0, 0}},        // before the start
        {{1, 1, 1}, {3, 3, 1}, {3, 1, 1}, {2, 2, 1}},          // a slanted line
        {{1, 2, 3}, {1, 2, 3 + 1e-6f}, {9, 9, 9}, {1, 2, 3}},  // no direction: the start
    };
    for (const Case& c : cases) ExpectNear(Tintwell::Helpers::NearestPoint(c.start, c.end, c.point), c.want);
}

TEST_F(GeneralHelpers, ChangeDirectionKeepsTheSpeed) {
    struct Body {
        Vector3 velocity;
    } body{{3, 0, 4}};
    Tintwell::Helpers::ChangeDirection(body, {0, 1, 0});
    ExpectNear(body.velocity, {0, 5, 0});
}

TEST_F(GeneralHelpers, DestroyAllChildrenWaitsForTheFrameEndAndTheImmediateFormDoesNot) {
    auto makeParent = [](const char* name) {
        engine::GameObject* parent = engine::GameObject::Create(name);
        for (int i = 0; i < 3; ++i)
            engine::GameObject::Create("child")->transform()->SetParent(parent->transform());
        return parent;
    };
    engine::GameObject* later = makeParent("Later");
    engine::GameObject* now = makeParent("Now");
    std::vector<engine::Transform*> laterChildren = later->transform()->children();

    Tintwell::Helpers::DestroyAllChildren(later->transform());
    Tintwell::Helpers::DestroyAllChildrenImmediate(now->transform());
    EXPECT_EQ(now->transform()->childCount(), 0);
    EXPECT_EQ(later->transform()->childCount(), 3);
    Frame();
    EXPECT_EQ(later->transform()->childCount(), 0);
    for (engine::Transform* child : laterChildren) EXPECT_TRUE(child->gameObject()->IsDestroyed());
    EXPECT_FALSE(later->IsDestroyed());
    EXPECT_FALSE(now->IsDestroyed());
}

TEST_F(GeneralHelpers, CanvasElementPositionIsCarriedThroughTheCameraOntoItsPlane) {
    engine::Screen::SetSize(540, 960);
    // A camera at z = -10 looking along +z, half height 5: the screen maps onto x in
    // [-2.8125, 2.8125] and y in [-5, 5] on every plane facing it.
    auto* camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
    camera->transform()->SetPosition({0, 0, -10});
    auto* go = engine::GameObject::Create("Element");
    auto* element = go->AddComponent<engine::RectTransform>();
    ASSERT_NE(element, nullptr);
    struct Case {
        Vector3 at;
        Vector2 want;
    };
    const Case cases[] = {
        {{270, 480, 0}, {0, 0}},
        {{540, 960, 0}, {2.8125f, 5}},
        {{0, 240, 3}, {-2.8125f, -2.5f}},
    };
    for (const Case& c : cases) {
        element->SetPosition(c.at);
        const Vector2 got = Tintwell::Helpers::GetWorldPositionOfCanvasElement(element, camera);
        EXPECT_NEAR(got.x, c.want.x, 1e-3f);
        EXPECT_NEAR(got.y, c.want.y, 1e-3f);
    }
    // Without a camera the element's position is the screen point itself.
    element->SetPosition({12, 34, 0});
    EXPECT_EQ(Tintwell::Helpers::GetWorldPositionOfCanvasElement(element, nullptr), (Vector2{12, 34}));
    // A plane the camera's rays run along is never met.
    element->SetEulerAngles({0, 90, 0});
    EXPECT_EQ(Tintwell::Helpers::GetWorldPositionOfCanvasElement(element, camera), (Vector2{0, 0}));
}
