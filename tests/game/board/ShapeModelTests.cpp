// The shape model: pick areas by kind, colour assets compared by identity.
#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "game/board/ColorData.h"
#include "game/board/DraggableVenn.h"
#include "game/board/VennShapeData.h"
#include "tests/game/GameFixture.h"

using namespace Tintwell::Core;
using engine::Vector2;

namespace {

// Circle size 2 is a radius, so the drawn disc covers 4 pi and a quarter of it is pi. Rectangle
// sizes are half extents: (2, 0.5) draws 4 by 1, giving 1. A triangle of side 2 covers 1.7320508,
// giving 0.4330127, and the sign of the side drops out. An unknown kind has area 0.
TEST(DraggableVenn, AreaIsAQuarterOfTheDrawnShape) {
    struct Case {
        ShapeType kind;
        Vector2 size;
        float area;
    };
    const std::vector<Case> cases = {
        {ShapeType::Circle, {2, 0}, 3.1415927f},
        {ShapeType::Circle, {1.5f, 0}, 0.75f * 0.75f * 3.1415927f},
        {ShapeType::Rectangle, {1, 1}, 1},
        {ShapeType::Rectangle, {2, 0.5f}, 1},
        {ShapeType::Triangle, {2, 0}, 0.4330127f},
        {ShapeType::Triangle, {-2, 0}, 0.4330127f},
        {static_cast<ShapeType>(7), {2, 2}, 0},
    };
    for (const auto& c : cases) {
        DraggableVenn d;
        d.CalculateArea(VennShapeData({0, 0, 0, 0}, c.size, nullptr, c.kind));
        EXPECT_FLOAT_EQ(d.Area(), c.area) << static_cast<int>(c.kind) << " " << c.size.x;
    }
}

class ColorAssetTest : public gametest::ContentTest {};

TEST_F(ColorAssetTest, EqualValuesAreStillDifferentColours) {
    // Both files describe the same colour: D2, 18 and 40 in hex are 210, 24 and 64, which divided
    // by 255 give the twin's decimals.
    Write("assets/colors/Red.json", R"({"type": "ColorData", "color": "#D21840"})");
    Write("assets/colors/RedTwin.json",
          R"({"type": "ColorData", "color": [0.8235294, 0.0941176, 0.2509804, 1]})");
    auto* red = engine::AssetDatabase::Load<ColorData>("assets/colors/Red.json");
    auto* twin = engine::AssetDatabase::Load<ColorData>("assets/colors/RedTwin.json");
    // Loading a path again returns the same object. Matching by pointer depends on this.
    EXPECT_EQ(red, engine::AssetDatabase::Load<ColorData>("assets/colors/Red.json"));
    EXPECT_NE(red, twin);
    EXPECT_NEAR(red->Color().r, twin->Color().r, 1e-6f);
    EXPECT_NEAR(red->Color().g, twin->Color().g, 1e-6f);
    // Six hex digits carry no alpha, so the colour must come out opaque.
    EXPECT_FLOAT_EQ(red->Color().a, 1);
}

}  // namespace
