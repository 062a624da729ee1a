// Where a recorded frame differs from the one before, on the CPU alone: what each kind of change
// damages on screen, and how the damage keeps apart what lies apart.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Statics.h"
#include "engine/render/FrameRecord.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

using engine::FrameDamage;
using engine::FrameRecord;
using engine::Matrix4;
using engine::PixelBox;
using engine::Vector3;

constexpr int W = 400, H = 300;

// Two unit quads drawn in screen pixels, each a mesh of its own or one mesh holding both.
class FrameRecordTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Statics::ResetAll();
        engine::AssetDatabase::SetRoot(ContentDir());
        shader = engine::Shader::FromSource("shaders/flat.glsl",
                                            "uniform vec4 _Color;  // default: 1 1 1 1\n"
                                            "#ifdef VERTEX\nvoid main() {}\n#endif\n"
                                            "#ifdef FRAGMENT\nvoid main() {}\n#endif\n");
        material = std::make_unique<engine::Material>(shader.get());
        // Quads at x 10..30 and 300..320, y 10..30.
        for (float x : {10.0f, 300.0f}) {
            const uint32_t base = static_cast<uint32_t>(pair.vertices.size());
            for (Vector3 v : {Vector3{x, 10, 0}, Vector3{x, 30, 0}, Vector3{x + 20, 30, 0},
                              Vector3{x + 20, 10, 0}})
                pair.vertices.push_back(v);
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) pair.indices.push_back(base + i);
        }
        quad.vertices = {{0, 0, 0}, {0, 20, 0}, {20, 20, 0}, {20, 0, 0}};
        quad.indices = {0, 1, 2, 0, 2, 3};
    }
    void TearDown() override { engine::Statics::ResetAll(); }

    // Records the frame: a clear, the pair mesh, and the single quad at (qx, 200).
    void Record(FrameRecord& r, float qx) const {
        r.Clear();
        r.SetViewport({0, 0, W, H});
        r.ClearTarget(true, engine::Color::Black(), true);
        r.SetViewProjection(Matrix4::Identity(), Matrix4::Ortho(0, static_cast<float>(W), 0,
                                                                static_cast<float>(H), -1, 1));
        r.Draw(pair, *material, Matrix4::Identity());
        r.Draw(quad, *material, Matrix4::Translate({qx, 200, 0}));
    }
    // The damage of the frame recorded now (the quad at qx) since `shown`.
    FrameDamage Since(FrameRecord& shown, float qx) {
        FrameRecord now;
        Record(now, qx);
        FrameDamage d = now.DamageSince(shown, W, H, meshes);
        std::swap(shown, now);
        return d;
    }
    static bool Covers(const FrameDamage& d, PixelBox b) {
        for (int i = 0; i < d.count; ++i)
            if (d.boxes[i].x0 <= b.x0 && d.boxes[i].y0 <= b.y0 && d.boxes[i].x1 >= b.x1 &&
                d.boxes[i].y1 >= b.y1)
                return true;
        return false;
    }

    // One box, holding `inside`, of at most `most` pixels.
    static void ExpectOneBox(const FrameDamage& d, PixelBox inside, int64_t most) {
        ASSERT_FALSE(d.whole);
        ASSERT_EQ(d.count, 1);
        EXPECT_TRUE(Covers(d, inside));
        EXPECT_LE(d.Area(), most);
    }

    std::unique_ptr<engine::Shader> shader;
    std::unique_ptr<engine::Material> material;
    engine::Mesh pair, quad;
    FrameRecord::MeshMemory meshes;
};

TEST_F(FrameRecordTest, EachChangeDamagesWhatItTouchesAndNoMore) {
    FrameRecord shown;
    EXPECT_TRUE(Since(shown, 100).whole) << "a first frame has nothing to compare with";
    EXPECT_TRUE(Since(shown, 100).empty()) << "the same frame again";

    // The quad moves from x 100 to 140: its old and new place, with a margin, one box.
    ExpectOneBox(Since(shown, 140), {100, 200, 160, 220}, 70 * 30);

    // One quad of the pair mesh edited in place: only its triangles, not the mesh's extent.
    pair.vertices[4].y = 40;
    pair.MarkChanged();
    FrameDamage edited = Since(shown, 140);
    ASSERT_FALSE(edited.whole);
    EXPECT_TRUE(Covers(edited, {300, 10, 320, 40}));
    EXPECT_LT(edited.Area(), 40 * 40) << "the unchanged quad at x 10 was damaged too";

    // A material change without a hint: every draw with it; with a hint, only the hinted box.
    material->SetColor("_Color", {1, 0, 0, 1});
    FrameDamage recoloured = Since(shown, 140);
    EXPECT_TRUE(Covers(recoloured, {10, 10, 30, 30}) && Covers(recoloured, {300, 10, 320, 40}) &&
                Covers(recoloured, {140, 200, 160, 220}));
    const uint32_t before = material->version();
    material->SetColor("_Color", {0, 1, 0, 1});
    material->HintChangedRegion(before, {12, 12, 0}, {18, 18, 0});
    ExpectOneBox(Since(shown, 140), {12, 12, 18, 18}, 12 * 12);

    // Damage far apart stays in boxes of its own.
    pair.vertices[0].x = 12;
    pair.MarkChanged();
    FrameDamage apart = Since(shown, 180);
    EXPECT_EQ(apart.count, 2);

    // A draw more or less, or another clear: the whole screen.
    FrameRecord fewer;
    Record(fewer, 180);
    fewer.Draw(quad, *material, Matrix4::Identity());
    EXPECT_TRUE(fewer.DamageSince(shown, W, H, meshes).whole);
}

// What may show beneath opaque rectangles painted later in the frame: only the screen less the
// bands they lay across it, and only rectangles that really paint over what lies below.
TEST_F(FrameRecordTest, OpaqueBandsAcrossTheScreenLeaveWhatShowsBetweenThem) {
    struct Rect {
        float x0, y0, x1, y1;
    };
    struct Case {
        const char* what;
        std::vector<Rect> opaque;  // drawn as one mesh after the clear, in screen pixels
        PixelBox shows;
        std::function<void(FrameRecord&)> after = nullptr;  // recorded after the rectangles
        const char* pragmas = "#pragma ztest off\n";
        Matrix4 place = Matrix4::Identity();
        const engine::PixelRect* scissor = nullptr;
    };
    const engine::PixelRect upper{0, 260, W, 40};
    const std::vector<Case> cases = {
        {"nothing opaque", {}, {0, 0, W, H}},
        {"bars at the top and bottom", {{0, 250, W, H}, {0, 0, W, 40}}, {0, 40, W, 250}},
        {"a bar a pixel short of the edge", {{0, 250, W - 1, H}}, {0, 0, W, H}},
        {"a column, then a bar across the rest",
         {{0, 0, 50, H}, {50, 250, W, H}},
         {50, 0, W, 250}},
        {"an edge between pixels keeps its row", {{0, 250.5f, W, H}}, {0, 0, W, 251}},
        {"the whole screen", {{0, 0, W, H}}, {}},
        {"a clear after the bar", {{0, 250, W, H}}, {0, 0, W, H},
         [](FrameRecord& r) { r.ClearTarget(true, engine::Color::Black(), false); }},
        {"added paint", {{0, 250, W, H}}, {0, 0, W, H}, nullptr, "#pragma ztest off\n#pragma blend additive\n"},
        {"depth tested", {{0, 250, W, H}}, {0, 0, W, H}, nullptr, "#pragma ztest on\n"},
        {"turned", {{0, 250, W, H}}, {0, 0, W, H}, nullptr, "#pragma ztest off\n",
         Matrix4::Rotate(engine::Quaternion::Euler({0, 0, 1}))},
        {"cut by a scissor", {{0, 0, W, H}}, {0, 0, W, 260}, nullptr, "#pragma ztest off\n",
         Matrix4::Identity(),
         &upper},
    };
    for (const Case& c : cases) {
        auto painter = engine::Shader::FromSource(
            "shaders/painter.glsl", std::string(c.pragmas) +
                                        "#ifdef VERTEX\nvoid main() {}\n#endif\n"
                                        "#ifdef FRAGMENT\nvoid main() {}\n#endif\n");
        engine::Material paint(painter.get());
        engine::Mesh bars;
        for (const Rect& q : c.opaque) {
            const auto base = static_cast<uint32_t>(bars.vertices.size());
            bars.vertices.insert(bars.vertices.end(), {Vector3{q.x0, q.y0, 0}, {q.x0, q.y1, 0},
                                                       {q.x1, q.y1, 0}, {q.x1, q.y0, 0}});
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) bars.indices.push_back(base + i);
        }
        bars.coverIndexCount = static_cast<uint32_t>(bars.indices.size());
        FrameRecord r;
        Record(r, 100);
        if (c.scissor) r.SetScissor(c.scissor);
        r.Draw(bars, paint, c.place);
        if (c.after) c.after(r);
        const PixelBox got = r.Uncovered(W, H);
        EXPECT_TRUE(got.x0 == c.shows.x0 && got.y0 == c.shows.y0 && got.x1 == c.shows.x1 &&
                    got.y1 == c.shows.y1)
            << c.what << ": " << got.x0 << "," << got.y0 << " " << got.x1 << "," << got.y1;
        if (c.opaque.empty()) continue;
        bars.coverIndexCount = 0;  // the same rectangles, not known to hide anything
        const PixelBox blended = r.Uncovered(W, H);
        EXPECT_TRUE(blended.x0 == 0 && blended.y0 == 0 && blended.x1 == W && blended.y1 == H)
            << c.what;
    }
}

TEST(FrameDamage, JoinsBoxesThatOverlapOrLieCloseAndKeepsAtMostFour) {
    FrameDamage d;
    d.Add({0, 0, 10, 10});
    d.Add({5, 5, 15, 15});  // overlaps: joined
    EXPECT_EQ(d.count, 1);
    d.Add({200, 200, 210, 210});
    EXPECT_EQ(d.count, 2);
    for (int i = 1; i <= 6; ++i) d.Add({1000 * i, 1000 * i, 1000 * i + 10, 1000 * i + 10});
    EXPECT_EQ(d.count, FrameDamage::MaxBoxes);
    d.Add({});  // nothing
    EXPECT_EQ(d.count, FrameDamage::MaxBoxes);
}

}  // namespace
}  // namespace rendertest
