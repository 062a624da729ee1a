// Golden images: scenes drawn offscreen with real GL and compared with committed reference PNGs,
// channel by channel within a small tolerance (edges are anti-aliased, and rasterisers differ in
// the last bit). A failing run writes what it drew and a difference image into the build tree.
// After an intended change of the look, refresh the references with
//   TW_UPDATE_GOLDEN=1 ctest -R Golden
// and look at the new PNGs before committing them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

using engine::PixelImage;

constexpr int Tolerance = 6;  // per channel, out of 255

std::string GoldenPath(const std::string& name) {
    return std::string(TW_SOURCE_DIR) + "/tests/render/golden/" + name + ".png";
}

struct Difference {
    int count = 0;  // pixels with some channel beyond the tolerance
    int worst = 0;
    int worstX = 0, worstY = 0;
};

Difference Compare(const PixelImage& a, const PixelImage& b, PixelImage* diff) {
    Difference d;
    diff->width = a.width;
    diff->height = a.height;
    diff->rgba.assign(a.rgba.size(), 0);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const size_t i =
                (static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x)) *
                4;
            int m = 0;
            for (int c = 0; c < 4; ++c) m = std::max(m, std::abs(a.rgba[i + c] - b.rgba[i + c]));
            const uint8_t shade = static_cast<uint8_t>(std::min(255, m * 8));
            diff->rgba[i] = diff->rgba[i + 1] = diff->rgba[i + 2] = shade;
            diff->rgba[i + 3] = 255;
            if (m > Tolerance) ++d.count;
            if (m > d.worst) d = {d.count, m, x, y};
        }
    return d;
}

// Compares `actual` with the reference `name`; see the header for refreshing references.
void ExpectMatchesGolden(const PixelImage& actual, const std::string& name) {
    const std::string ref = GoldenPath(name);
    std::string error;
    if (const char* u = std::getenv("TW_UPDATE_GOLDEN"); u && *u == '1') {
        ASSERT_TRUE(engine::WritePng(ref, actual, &error)) << error;
        GTEST_SKIP() << "rewrote " << ref;
    }
    PixelImage expected;
    ASSERT_TRUE(engine::ReadPng(ref, expected, &error))
        << error << " (TW_UPDATE_GOLDEN=1 writes it)";
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    PixelImage diff;
    const Difference d = Compare(actual, expected, &diff);
    if (d.count == 0) return;
    const std::filesystem::path out = std::filesystem::path(TW_BINARY_DIR) / "golden-failures";
    std::filesystem::create_directories(out);
    engine::WritePng((out / (name + ".actual.png")).string(), actual, &error);
    engine::WritePng((out / (name + ".diff.png")).string(), diff, &error);
    ADD_FAILURE() << name << ": " << d.count << " pixel(s) differ by more than " << Tolerance
                  << "/255; worst " << d.worst << " at (" << d.worstX << ", " << d.worstY
                  << " from the top); see " << out.string();
}

// The pixel under world point `world` (on the board plane), as drawn.
engine::Color PixelAt(const PixelImage& img, const engine::Camera& cam, engine::Vector3 world) {
    const engine::Vector3 s = cam.WorldToScreenPoint(world);
    const int x = static_cast<int>(s.x), y = img.height - 1 - static_cast<int>(s.y);
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4;
    return {img.rgba[i] / 255.0f, img.rgba[i + 1] / 255.0f, img.rgba[i + 2] / 255.0f,
            img.rgba[i + 3] / 255.0f};
}

void ExpectColourNear(engine::Color got, engine::Color want, const std::string& what) {
    const float tol = 3.0f / 255.0f;
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
}

class GoldenTest : public GlTest {};

// The render demo: a circle (with a soft shadow), a rounded rectangle, a triangle and a dashed
// ring of different colours on a rounded base, seen by the board camera from above.
TEST_F(GoldenTest, ShapesOnABaseMatchTheReference) {
    Open(270, 480);
    const PixelImage img = RenderScene("scenes/RenderDemo.json");
    ExpectMatchesGolden(img, "render_demo_270x480");
}

// Independent of the reference: the middle of every shape shows its material's colour, so a
// reference taken from a wrong picture (flipped, mis-sized, wrong colour order) is caught.
TEST_F(GoldenTest, EachShapeShowsItsOwnColourWhereTheCameraPutsIt) {
    Open(270, 480);
    const PixelImage img = RenderScene("scenes/RenderDemo.json");
    const engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    int shapes = 0;
    engine::Runtime::ForEachLoadedObject([&](engine::GameObject* go) {
        auto* r = go->GetComponent<engine::MeshRenderer>();
        if (!r || go->name() == "Ring" || go->name() == "Circle Shadow") return;  // hollow, soft
        const engine::Vector3 p = go->transform()->position();
        ExpectColourNear(PixelAt(img, *cam, p), r->sharedMaterial()->GetColor("_Color"),
                         go->name());
        ++shapes;
    });
    EXPECT_EQ(shapes, 4);  // base, circle, rectangle, triangle
    // Outside the base: the camera's background.
    ExpectColourNear(PixelAt(img, *cam, {0, 0, 4.8f}), cam->backgroundColor, "background");
}

}  // namespace
}  // namespace rendertest
