/*
 * Checks ray casts against sphere, box and mesh colliders, by nearest hit and by filling a
 * caller's buffer. The fixture resets the engine's global state and adds an empty scene before
 * each case, then resets again afterwards. Most rays fall from y = 10, so an expected distance is
 * 10 minus the height of the surface hit. Cases build named objects with the fixture's helpers and
 * compare the name of what was hit, with "(none)" standing for a miss. The last case takes its
 * colliders from a scene file instead.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "../support/AllocationCounter.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Statics.h"
#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"
#include "tests/support/ContentRoot.h"

using namespace engine;

namespace {

// Something the board picks: an interface a component implements besides Component.
struct IPickable {
    virtual ~IPickable() = default;
    virtual float Area() const = 0;
};
// Derives from both bases so that one object can be looked up as a component or through the
// interface alone.
class Pickable : public Component, public IPickable {
public:
    float Area() const override { return 2; }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Statics::ResetAll();
        Runtime::AddScene(std::make_unique<Scene>("scenes/Test.json"));
    }
    void TearDown() override { Statics::ResetAll(); }

    // The radius is in the object's own units, so a later change of scale or parent changes the
    // sphere that rays meet.
    static GameObject* Sphere(const char* name, Vector3 at, float radius, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(at);
        go->AddComponent<SphereCollider>()->radius = radius;
        return go;
    }
    // The size is the full edge length, not half of it: height 1 at y = 2 puts the top at 2.5.
    static GameObject* Box(const char* name, Vector3 at, Vector3 size) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    // Straight down from high above (x, z), like the board camera's rays.
    static Ray Down(float x, float z) { return Ray({x, 10, z}, {0, -1, 0}); }
    // Checks the collider first, because a hit that was never filled in has none to take a name
    // from.
    static std::string NameOf(const RaycastHit& h) {
        return h.collider ? h.gameObject()->name() : "(none)";
    }
    // Folds the result and the name into one string, so a table row can state a miss and a hit in
    // the same way.
    static std::string First(const Ray& r, float maxDistance = Physics::Infinity,
                             LayerMask mask = Layers::DefaultRaycastLayers()) {
        RaycastHit hit;
        return Physics::Raycast(r, hit, maxDistance, mask) ? NameOf(hit) : "(none)";
    }
};

}  // namespace

TEST_F(PhysicsTest, NearestHitAmongOverlappingCollidersAndTheBufferKeepsTheNearest) {
    Sphere("low", {0, 0, 0}, 1);        // top at y = 1: distance 9
    Box("high", {0, 2, 0}, {1, 1, 1});  // top at y = 2.5: distance 7.5
    Sphere("twin", {0, 0, 0}, 1);       // same surface as "low", created later
    // The filter is given a plain pointer, so this owner must stay alive while casts use the
    // floor.
    auto quad = std::make_unique<Mesh>(Mesh::QuadXZ());
    GameObject* floor = GameObject::Create("floor");
    floor->transform()->SetPosition({0, -1, 0});  // distance 11
    floor->AddComponent<MeshFilter>()->mesh = quad.get();
    floor->AddComponent<MeshCollider>();

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Down(0, 0), hit));
    EXPECT_EQ(NameOf(hit), "high");
    EXPECT_FLOAT_EQ(hit.distance, 7.5f);
    EXPECT_EQ(hit.point, (Vector3{0, 2.5f, 0}));
    EXPECT_NEAR(hit.normal.y, 1, 1e-6f);

    // Has more slots than there are hits. The return value says how many were filled, and only
    // those entries are worth reading.
    std::array<RaycastHit, 6> buffer;
    ASSERT_EQ(Physics::RaycastNonAlloc(Down(0, 0), buffer), 4);
    EXPECT_EQ(NameOf(buffer[0]), "high");
    EXPECT_EQ(NameOf(buffer[1]), "low");  // equal distances: creation order
    EXPECT_EQ(NameOf(buffer[2]), "twin");
    EXPECT_EQ(NameOf(buffer[3]), "floor");
    EXPECT_FLOAT_EQ(buffer[3].distance, 11);

    std::array<RaycastHit, 2> small;  // surplus hits are dropped: the farthest go
    // The four distances are 7.5, 9, 9 and 11. Of the two tied at 9, the one created first keeps
    // the last slot.
    ASSERT_EQ(Physics::RaycastNonAlloc(Down(0, 0), small), 2);
    EXPECT_EQ(NameOf(small[0]), "high");
    EXPECT_EQ(NameOf(small[1]), "low");
    EXPECT_EQ(Physics::RaycastNonAlloc(Down(5, 5), small), 0);
}

TEST_F(PhysicsTest, WhatARayCastConsidersTable) {
    struct Case {
        const char* name;
        // Runs after both spheres are built and before the cast, so each row changes one thing
        // about an otherwise identical setup.
        std::function<void(GameObject* near, GameObject* far)> act;
        float maxDistance;
        LayerMask mask;
        const char* expected;
    };
    const LayerMask all = Layers::DefaultRaycastLayers();
    // The near sphere is on layer 0 and the far one on UI, so this mask leaves only the farther
    // sphere to be hit.
    const LayerMask onlyUI = LayerMask::GetMask({"UI"});
    const Case cases[] = {
        {"nearest first", [](GameObject*, GameObject*) {}, Physics::Infinity, all, "near"},
        {"mask skips the near layer", [](GameObject*, GameObject*) {}, Physics::Infinity, onlyUI,
         "far"},
        {"max distance short of everything", [](GameObject*, GameObject*) {}, 7.9f, all, "(none)"},
        {"max distance reaching the surface exactly", [](GameObject*, GameObject*) {}, 8, all,
         "near"},
        {"inactive object is not hit", [](GameObject* n, GameObject*) { n->SetActive(false); },
         Physics::Infinity, all, "far"},
        {"inactive parent hides the child's collider",
         [](GameObject* n, GameObject*) {
             GameObject* p = GameObject::Create("parent");
             // The near object itself stays switched on; only its ancestor is turned off, and that
             // alone must hide the collider.
             n->transform()->SetParent(p->transform());
             p->SetActive(false);
         },
         Physics::Infinity, all, "far"},
        {"reactivated object is hit again",
         [](GameObject* n, GameObject*) {
             n->SetActive(false);
             n->SetActive(true);
         },
         Physics::Infinity, all, "near"},
        {"disabled collider is not hit",
         [](GameObject* n, GameObject*) { n->GetComponent<Collider>()->SetEnabled(false); },
         Physics::Infinity, all, "far"},
        {"destroyed object is not hit", [](GameObject* n, GameObject*) { DestroyImmediate(n); },
         Physics::Infinity, all, "far"},
        {"a layer change is seen at once",
         [](GameObject* n, GameObject*) { n->SetLayer(Layers::NameToLayer("Ignore Raycast")); },
         Physics::Infinity, all, "far"},
        {"a ray starting inside a sphere does not hit it",
         [](GameObject* n, GameObject*) {
             // The centre now lies on the ray's origin at y = 10. The ray leaves through the
             // surface at y = 9 without a hit and goes on to the far sphere.
             n->transform()->SetPosition({0, 10, 0});
         },
         Physics::Infinity, all, "far"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows move, disable or destroy the near sphere, so each needs a fresh scene; SetUp runs
        // only once for the whole table.
        Statics::ResetAll();
        Runtime::AddScene(std::make_unique<Scene>());
        GameObject* n = Sphere("near", {0, 1, 0}, 1, 0);                          // distance 8
        GameObject* f = Sphere("far", {0, -3, 0}, 1, Layers::NameToLayer("UI"));  // distance 12
        c.act(n, f);
        // The tops are at y = 2 and y = -2. A limit of 7.9 therefore reaches neither, while 8 just
        // reaches the near one, as the limit is inclusive.
        EXPECT_EQ(First(Down(0, 0), c.maxDistance, c.mask), c.expected);
    }
}

TEST_F(PhysicsTest, ARayWithANonFinitePartHitsNothingAndNeverWritesPastTheBuffer) {
    for (int i = 0; i < 4; ++i) Sphere("s", {0, 0, 0}, 1);  // more hits than the buffer holds
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = Physics::Infinity;
    struct Case {
        const char* name;
        Ray ray;
        float maxDistance;
    };
    Ray nanDirection;
    nanDirection.direction = {0, nan, 0};  // bypasses the constructor's normalisation
    const Case cases[] = {
        {"NaN origin", Ray({nan, 10, 0}, {0, -1, 0}), inf},
        {"infinite origin", Ray({0, inf, 0}, {0, -1, 0}), inf},
        {"NaN direction", nanDirection, inf},
        {"infinite direction", Ray({0, 10, 0}, {0, -inf, 0}), inf},
        {"NaN distance", Down(0, 0), nan},
        {"negative distance", Down(0, 0), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(First(c.ray, c.maxDistance), "(none)");
        // The cast sees only the first two slots; the third is a guard that must stay untouched.
        std::array<RaycastHit, 3> storage;
        storage[2].distance = -7;
        EXPECT_EQ(Physics::RaycastNonAlloc(c.ray, std::span(storage).first(2), c.maxDistance), 0);
        EXPECT_EQ(storage[2].distance, -7);
        // A new hit has no collider, so together with the distance this would also reveal a slot
        // that was only partly written.
        EXPECT_EQ(storage[2].collider, nullptr);
    }
    std::array<RaycastHit, 2> full;  // the same colliders, cast soundly, still fill the buffer
    EXPECT_EQ(Physics::RaycastNonAlloc(Down(0, 0), full), 2);
}

// Casts just inside and just outside each shape's expected edge, so a turn or scale that is
// ignored changes the answer.
TEST_F(PhysicsTest, CollidersTurnAndScaleWithTheirObject) {
    // An equilateral triangle in the board plane (apex towards +z), turned -60 degrees about
    // the vertical and scaled 2.5, as the spawner makes triangle shapes.
    auto mesh = std::make_unique<Mesh>();
    // Each corner is 1 from the centre, so after scaling by 2.5 the corners lie 2.5 away in the
    // world.
    mesh->vertices = {{0, 0, 1}, {-0.8660254f, 0, -0.5f}, {0.8660254f, 0, -0.5f}};
    mesh->indices = {0, 1, 2};
    GameObject* tri = GameObject::Create("triangle");
    tri->AddComponent<MeshFilter>();
    tri->AddComponent<MeshCollider>();
    tri->GetComponent<MeshFilter>()->mesh = mesh.get();  // given after the collider: still used
    tri->transform()->SetPosition({10, 0, 0});
    tri->transform()->SetLocalEulerAngles({0, -60, 0});
    tri->transform()->SetLocalScale({2.5f, 2.5f, 2.5f});
    // Reads the transform at each call and aims at the world place of a local point. Only x and z
    // matter, as the triangle lies flat at y = 0.
    const auto at = [&](Vector3 local) {
        const Vector3 w = tri->transform()->TransformPoint(local);
        return Down(w.x, w.z);
    };
    // 0.9 x 2.5 is 2.25 from the centre, inside the corner at 2.5; 1.1 x 2.5 is 2.75, beyond it.
    EXPECT_EQ(First(at({0, 0, 0.9f})), "triangle");  // near the turned apex
    EXPECT_EQ(First(at({0, 0, 1.1f})), "(none)");    // just past it
    EXPECT_EQ(First(at({0.7f, 0, -0.45f})), "triangle");
    // Also 2.25 from the centre, but this direction now meets the middle of an edge, which is only
    // 0.5 x 2.5 = 1.25 away.
    EXPECT_EQ(First(Down(10, 2.25f)), "(none)");  // the unturned apex lies outside now
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(at({0, 0, 0}), hit));
    EXPECT_NEAR(hit.distance, 10, 1e-5f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-5f);  // both faces are hit; the normal faces the ray

    // A thin box turned a quarter about the vertical and doubled: it now runs along z.
    GameObject* box = Box("box", {-10, 0, 0}, {2, 1, 0.2f});
    box->transform()->SetLocalEulerAngles({0, 90, 0});
    box->transform()->SetLocalScale({2, 2, 2});
    // The long side is 2 x 2 = 4 and reaches 2 along z, so 1.8 hits. Across x the box reaches only
    // 0.2, so the next ray, 1 to the side, misses; without the turn it would hit.
    EXPECT_EQ(First(Down(-10, 1.8f)), "box");
    EXPECT_EQ(First(Down(-9, 0)), "(none)");
    ASSERT_TRUE(Physics::Raycast(Down(-10, 0), hit));
    EXPECT_NEAR(hit.distance, 9, 1e-5f);  // top face at y = 0.5 x 2
    EXPECT_NEAR(hit.normal.y, 1, 1e-5f);
    // Meets the end face at z = 2 after travelling from z = 10, hence a distance of 8 and a normal
    // along +z.
    Ray sideways({-10, 0, 10}, {0, 0, -1});
    ASSERT_TRUE(Physics::Raycast(sideways, hit));
    EXPECT_NEAR(hit.distance, 8, 1e-5f);
    EXPECT_NEAR(hit.normal.z, 1, 1e-5f);

    // A sphere takes the largest axis of its scale; moving the parent moves the collider.
    GameObject* parent = GameObject::Create("parent");
    GameObject* ball = Sphere("ball", {0, 0, 10}, 0.5f);
    ball->transform()->SetParent(parent->transform());
    ball->transform()->SetLocalScale({1, 3, 1});
    // The radius is 0.5 x 3 = 1.5 although x itself is scaled by 1, so a ray 1.4 to the side still
    // hits.
    EXPECT_EQ(First(Down(1.4f, 10)), "ball");
    // Carries the ball from z = 10 to z = 15; the old place must miss and the new one hit without
    // the ball being touched.
    parent->transform()->SetPosition({0, 0, 5});
    EXPECT_EQ(First(Down(1.4f, 10)), "(none)");
    EXPECT_EQ(First(Down(1.4f, 15)), "ball");
    ball->transform()->SetLocalScale({0, 0, 0});  // flattened to nothing
    EXPECT_EQ(First(Down(0, 15)), "(none)");
}

TEST_F(PhysicsTest, AHitLeadsToTheComponentsAndInterfacesOfItsObject) {
    GameObject* shape = Sphere("shape", {0, 0, 0}, 1);
    shape->AddComponent<Pickable>();
    Sphere("plain", {5, 0, 0}, 1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Down(0, 0), hit));
    IPickable* p = hit.collider->GetComponent<IPickable>();
    // Stops the case here on a null result, which the next line would dereference.
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->Area(), 2);
    EXPECT_EQ(hit.transform(), shape->transform());
    // Reuses the same hit, so a null interface below also shows that nothing of the first object
    // remains in it.
    ASSERT_TRUE(Physics::Raycast(Down(5, 0), hit));
    EXPECT_EQ(hit.collider->GetComponent<IPickable>(), nullptr);
}

TEST_F(PhysicsTest, CastsAllocateNothing) {
    for (int i = 0; i < 20; ++i) Sphere("s", {0.1f * static_cast<float>(i), 0, 0}, 1);
    std::array<RaycastHit, 8> buffer;
    // A first cast before the count is read, so that any one-time preparation is not charged to
    // the casts being measured.
    Physics::RaycastNonAlloc(Down(0, 0), buffer);
    const long before = testsupport::AllocationCounter::count;
    int total = 0;
    for (int i = 0; i < 100; ++i) total += Physics::RaycastNonAlloc(Down(0, 0), buffer);
    RaycastHit hit;
    for (int i = 0; i < 100; ++i) total += Physics::Raycast(Down(0.5f, 0), hit) ? 1 : 0;
    EXPECT_EQ(testsupport::AllocationCounter::count, before);
    // Shows that the measured casts did real work. The spheres at x = 0 to 0.9 lie under the first
    // ray, more than enough to fill 8 slots each time, and each single cast adds 1: 900 in all.
    EXPECT_EQ(total, 100 * 8 + 100);
}

TEST_F(PhysicsTest, CollidersLoadFromSceneFiles) {
    testsupport::ContentRoot content;
    content.Create("tw_physics");
    content.Write("scenes/P.json", R"({"objects": [
      {"id": 1, "name": "ball", "transform": {"position": [0, 0, 0]},
       "components": [{"type": "SphereCollider", "center": [0, 1, 0], "radius": 2}]},
      {"id": 2, "name": "crate", "transform": {"position": [6, 0, 0]},
       "components": [{"type": "BoxCollider", "size": [2, 4, 2]}]}
    ]})");
    // The scene file names its components by type, so the types have to be registered before it is
    // loaded.
    RegisterPhysicsTypes();
    SceneManager::SetBuildList({"scenes/P.json"});
    ASSERT_TRUE(SceneManager::LoadScene(0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Down(0, 0), hit));
    EXPECT_EQ(NameOf(hit), "ball");
    // The collider's own centre is added to the object's position: 0 + 1 + 2 puts the top at y =
    // 3, which is 7 below the ray's start.
    EXPECT_NEAR(hit.distance, 7, 1e-5f);
    ASSERT_TRUE(Physics::Raycast(Down(6, 0), hit));
    EXPECT_EQ(NameOf(hit), "crate");
    // Half of the height 4 puts the top at y = 2.
    EXPECT_NEAR(hit.distance, 8, 1e-5f);
}
