// Material arrays as game code uses them: read a copy, change it, set it back. A copy must not
// alias the material, and writing one entry back must leave the others as they were.
#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

using engine::Color;
using engine::Material;
using engine::Shader;
using engine::Vector4;

class MaterialTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Statics::ResetAll();
        engine::AssetDatabase::SetRoot(ContentDir());
        shader = Shader::FromSource("shaders/arrays.glsl",
                                    "uniform vec4 _Pos[4];    // default: 0 0 0 1\n"
                                    "uniform vec4 _Col[4];    // default: 1 1 1 1\n"
                                    "uniform float _Size[4];  // default: 0.5\n"
                                    "#ifdef VERTEX\nvoid main() {}\n#endif\n"
                                    "#ifdef FRAGMENT\nvoid main() {}\n#endif\n");
    }
    void TearDown() override { engine::Statics::ResetAll(); }
    std::unique_ptr<Shader> shader;
};

TEST_F(MaterialTest, ArrayGettersReturnCopiesOfTheDeclaredDefaultsBeforeAnySet) {
    Material m(shader.get());
    const int pos = Shader::PropertyToID("_Pos"), size = Shader::PropertyToID("_Size");
    std::vector<Vector4> p = m.GetVectorArray(pos);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[3], (Vector4{0, 0, 0, 1}));
    p[0] = {9, 9, 9, 9};
    EXPECT_EQ(m.GetVectorArray(pos)[0], (Vector4{0, 0, 0, 1}));
    std::vector<float> s = m.GetFloatArray(size);
    ASSERT_EQ(s.size(), 4u);
    s[1] = 7;
    EXPECT_EQ(m.GetFloatArray(size), (std::vector<float>(4, 0.5f)));
}

TEST_F(MaterialTest, SettingOneEntryBackChangesOnlyThatEntry) {
    Material m(shader.get());
    const int pos = Shader::PropertyToID("_Pos"), col = Shader::PropertyToID("_Col"),
              size = Shader::PropertyToID("_Size");
    m.SetVectorArray(pos, {{1, 0, 1, 0}, {2, 0, 2, 0}, {3, 0, 3, 0}, {4, 0, 4, 0}});
    m.SetColorArray(col, {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}});
    m.SetFloatArray(size, {0.1f, 0.2f, 0.3f, 0.4f});

    std::vector<Vector4> p = m.GetVectorArray(pos);
    p[2] = {5, 0.2f, 6, 0};
    EXPECT_EQ(m.GetVectorArray(pos)[2], (Vector4{3, 0, 3, 0})) << "a copy, not the material";
    const uint32_t before = m.version();
    m.SetVectorArray(pos, p);
    EXPECT_NE(m.version(), before) << "the backend must see the change";
    const std::vector<Vector4> wantPos = {
        {1, 0, 1, 0}, {2, 0, 2, 0}, {5, 0.2f, 6, 0}, {4, 0, 4, 0}};
    EXPECT_EQ(m.GetVectorArray(pos), wantPos);

    std::vector<Color> c = m.GetColorArray(col);
    c[0] = {0.5f, 0.5f, 0.5f, 1};
    m.SetColorArray(col, c);
    const std::vector<Color> wantCol = {
        {0.5f, 0.5f, 0.5f, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    EXPECT_EQ(m.GetColorArray(col), wantCol);

    std::vector<float> s = m.GetFloatArray(size);
    s[3] = 0.9f;
    m.SetFloatArray(size, s);
    EXPECT_EQ(m.GetFloatArray(size), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.9f}));
    // The other arrays were not touched by these writes.
    EXPECT_EQ(m.GetVectorArray(pos), wantPos);
}

// A renderer's own material is made from the shared one on first access; edits to it reach
// neither the shared material nor other renderers that use it.
TEST_F(MaterialTest, ARenderersOwnMaterialLeavesTheSharedOneAlone) {
    engine::Runtime::AddScene(std::make_unique<engine::Scene>("material_test"));
    Material shared(shader.get());
    const int size = Shader::PropertyToID("_Size");
    shared.SetFloatArray(size, {1, 2, 3, 4});
    auto* a = engine::GameObject::Create("A")->AddComponent<engine::MeshRenderer>();
    auto* b = engine::GameObject::Create("B")->AddComponent<engine::MeshRenderer>();
    a->SetSharedMaterial(&shared);
    b->SetSharedMaterial(&shared);
    Material* own = a->material();
    ASSERT_NE(own, &shared);
    EXPECT_EQ(a->material(), own) << "made once, then kept";
    EXPECT_EQ(own->GetFloatArray(size), (std::vector<float>{1, 2, 3, 4}));
    own->SetFloatArray(size, {1, 2, 30, 4});
    EXPECT_EQ(shared.GetFloatArray(size), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(b->sharedMaterial()->GetFloatArray(size), (std::vector<float>{1, 2, 3, 4}));
}

// A renderer that kept version V may shade only the hinted box if the hints join without a gap
// from V to now; a change nobody hinted, or hints older than those kept, mean a full redraw.
TEST_F(MaterialTest, ChangedRegionUnitesHintsBackToTheKeptVersionAndAnUnhintedChangeBreaksIt) {
    using engine::Vector3;
    Material m(shader.get());
    const int size = Shader::PropertyToID("_Size");
    auto hinted = [&](float x) {
        const uint32_t before = m.version();
        m.SetFloat(size, x);
        m.HintChangedRegion(before, {x, 0, 0}, {x + 1, 0, 1});
    };
    Vector3 lo, hi;
    const uint32_t kept = m.version();
    hinted(2);
    hinted(-1);
    ASSERT_TRUE(m.ChangedRegionSince(kept, &lo, &hi));
    EXPECT_EQ(lo, (Vector3{-1, 0, 0}));
    EXPECT_EQ(hi, (Vector3{3, 0, 1}));
    const uint32_t keptLater = m.version();
    hinted(5);
    ASSERT_TRUE(m.ChangedRegionSince(keptLater, &lo, &hi));
    EXPECT_EQ(lo, (Vector3{5, 0, 0})) << "hints the renderer already has are not unioned again";

    m.SetFloat(size, 9);  // no hint
    EXPECT_FALSE(m.ChangedRegionSince(keptLater, &lo, &hi));
    const uint32_t afterGap = m.version();
    hinted(4);
    EXPECT_FALSE(m.ChangedRegionSince(keptLater, &lo, &hi)) << "the gap lies inside the span";
    EXPECT_TRUE(m.ChangedRegionSince(afterGap, &lo, &hi));
    for (int k = 0; k < 6; ++k) hinted(static_cast<float>(k));
    EXPECT_FALSE(m.ChangedRegionSince(afterGap, &lo, &hi)) << "older than the hints kept";
}

}  // namespace
}  // namespace rendertest
