// Texture shapes and formats on the CPU: half-float conversion, what SetTexels accepts, texel
// reads and writes of RGBA16F, and a maker that returns the wrong size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/Half.h"
#include "engine/render/Texture.h"

namespace {

using engine::Texture;
using engine::TextureDimension;
using engine::TextureFormat;

// Checks the half conversion in two passes: a table of chosen floats, then each non-NaN bit
// pattern sent to float and back. The texture tests work on plain in-memory textures without
// opening a platform. They hand texels over through SetTexels or a maker, then read shape and
// pixels back, so a refusal has to show both in the return value and in the state left behind.
TEST(HalfTest, FloatsRoundToTheNearestHalfAndEveryHalfSurvivesTheTripBack) {
    struct Case {
        float value;
        uint16_t half;
        const char* what;
    };
    // A half has 10 mantissa bits, so halves just above 1 lie 1/1024 apart. 1 + 1/2048 is midway
    // between 0x3C00 and 0x3C01 and goes to the even 0x3C00; 1 + 3/2048 is midway between 0x3C01
    // and 0x3C02 and goes to 0x3C02.
    const Case cases[] = {
        {1.0f, 0x3C00, "one"},
        {-2.0f, 0xC000, "minus two"},
        {0.3f, 0x34CD, "0.3 rounds up"},
        {1.0f + 1.0f / 2048, 0x3C00, "a tie rounds to the even mantissa below"},
        {1.0f + 3.0f / 2048, 0x3C02, "a tie rounds to the even mantissa above"},
        {65504.0f, 0x7BFF, "the largest half"},
        {65520.0f, 0x7C00, "past it: infinity"},
        {std::ldexp(1.0f, -24), 0x0001, "the smallest subnormal"},
        {std::ldexp(1.0f, -25), 0x0000, "half of it ties to zero"},
        {std::ldexp(3.0f, -25), 0x0002, "one and a half of it ties up to two"},
        {std::ldexp(1.0f, -14) - std::ldexp(1.0f, -26), 0x0400, "rounds up into the normals"},
        {-0.0f, 0x8000, "negative zero"},
        {std::numeric_limits<float>::infinity(), 0x7C00, "infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::FloatToHalf(c.value), c.half) << c.what;
    EXPECT_EQ(engine::FloatToHalf(std::numeric_limits<float>::quiet_NaN()) & 0x7C00, 0x7C00);
    EXPECT_TRUE(std::isnan(engine::HalfToFloat(0x7E00)));

    int wrong = 0;
    // The counter is wider than 16 bits because a uint16_t would wrap from 0xFFFF to 0 and the
    // loop would not end.
    for (uint32_t h = 0; h <= 0xFFFF; ++h) {
        if ((h & 0x7C00) == 0x7C00 && (h & 0x3FF) != 0) continue;  // NaNs need not keep payloads
        if (engine::FloatToHalf(engine::HalfToFloat(static_cast<uint16_t>(h))) != h) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "halves that do not come back from float";
    EXPECT_EQ(engine::HalfToFloat(0x0001), std::ldexp(1.0f, -24));
    // Exponent field 13 gives 2^-2 and the mantissa is 341, so the value is (1 + 341/1024) / 4 =
    // 1365/4096, which a float holds exactly.
    EXPECT_EQ(engine::HalfToFloat(0x3555), 0.333251953125f);
}

TEST(TextureTest, TexelsOfTheWrongSizeOrShapeAreRefusedAndChangeNothing) {
    Texture t(2, 2);
    // 64 bytes: 2x2x2 texels of four 2-byte channels.
    const std::vector<uint8_t> bytes(2 * 2 * 2 * 8, 0);
    struct Case {
        TextureDimension dimension;
        TextureFormat format;
        int width, height, depth;
        size_t size;
        const char* what;
    };
    // The size must match exactly, not merely suffice: RGBA8 at 2x2x2 needs 32 bytes, so 64 is
    // refused. The last row would need 2^93 bytes, more than 64-bit arithmetic can hold.
    const Case cases[] = {
        {TextureDimension::Tex3D, TextureFormat::RGBA16F, 2, 2, 2, 63, "one byte short"},
        {TextureDimension::Tex3D, TextureFormat::RGBA8, 2, 2, 2, 64, "sized for half floats"},
        {TextureDimension::Tex2D, TextureFormat::RGBA16F, 2, 2, 2, 64,
         "a 2-D texture with depth 2"},
        {TextureDimension::Tex3D, TextureFormat::RGBA8, 2, -2, 2, 0, "a negative height"},
        {TextureDimension::Tex3D, TextureFormat::RGBA8, 2, 2, 0, 0, "no slices"},
        {TextureDimension::Tex3D, TextureFormat::RGBA16F, 1 << 30, 1 << 30, 1 << 30, 64,
         "a size past memory"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(
            t.SetTexels(c.dimension, c.format, c.width, c.height, c.depth, bytes.data(), c.size))
            << c.what;
        // The same texture goes through all the cases, so it must still be the 2x2 RGBA8 one with
        // 2 * 2 * 4 = 16 bytes.
        EXPECT_EQ(t.dimension(), TextureDimension::Tex2D) << c.what;
        EXPECT_EQ(t.width(), 2) << c.what;
        EXPECT_EQ(t.pixels().size(), 16u) << c.what;
    }
    EXPECT_TRUE(t.SetTexels(TextureDimension::Tex3D, TextureFormat::RGBA16F, 2, 2, 2, bytes.data(),
                            bytes.size()));
    EXPECT_EQ(t.depth(), 2);
}

TEST(TextureTest, HalfFloatTexelsReadAndWriteAsFloats) {
    Texture t;
    const float values[2][4] = {{0.3f, -1.5f, 2.0f, 1.0f}, {0, 0, 0, 0}};
    const std::vector<uint8_t> bytes = engine::HalfTexelBytes(std::span(&values[0][0], 8));
    ASSERT_TRUE(t.SetTexels(TextureDimension::Tex2D, TextureFormat::RGBA16F, 2, 1, 1, bytes.data(),
                            bytes.size()));
    const engine::Color c = t.GetPixel(0, 0);
    // 0.3 is stored as 0x34CD, about 0.300049, hence the tolerance; -1.5 and 2 are exact in a
    // half.
    EXPECT_NEAR(c.r, 0.3f, 1e-4f);
    EXPECT_EQ(c.g, -1.5f) << "no clamping to 0..1";
    EXPECT_EQ(c.b, 2.0f);
    t.SetPixel(1, 0, {0.7f, 4.0f, -0.25f, 1});
    EXPECT_NEAR(t.GetPixel(1, 0).r, 0.7f, 1e-3f);
    EXPECT_EQ(t.GetPixel(1, 0).g, 4.0f);
    EXPECT_EQ(t.GetPixel(1, 0).b, -0.25f);
}

TEST(TextureTest, AMakerRunsOnceAndAWrongSizedResultLeavesTheTextureEmpty) {
    int runs = 0;
    Texture t;
    t.SetTexelMaker(TextureDimension::Tex3D, TextureFormat::RGBA8, 2, 2, 2, [&] {
        ++runs;
        return std::vector<uint8_t>(31, 7);
    });
    EXPECT_TRUE(t.texelsPending());
    EXPECT_EQ(t.depth(), 2) << "the shape is known before the texels";
    EXPECT_TRUE(t.pixels().empty());
    EXPECT_FALSE(t.MakeTexels());
    // A failed result uses up the maker: the second call fails too, without running it again. It
    // returned 31 bytes where 32 were due.
    EXPECT_FALSE(t.MakeTexels());
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(t.pixels().empty());
    EXPECT_EQ(t.GetPixel(0, 0), engine::Color()) << "reads as transparent black";
}

}  // namespace
