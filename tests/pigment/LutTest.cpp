// The lookup table: the committed texture is what the solver bakes, the CPU samples it the way the
// GPU does, the palette sits inside the gamut, and gradients stay free of seams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pigment/Lut.h"
#include "pigment/LutDeltas.h"
#include "pigment/Palette.h"
#include "pigment/Pigment.h"
#include "tests/pigment/TestColours.h"

namespace pigment {
namespace {

using test::MaxChannelDiff;

TEST(PigmentLut, CommittedTextureIsWhatTheBakerProduces) {
    const test::Image png = test::ReadPng(test::CommittedLutPath());
    ASSERT_EQ(png.width, LutWidth) << test::CommittedLutPath();
    ASSERT_EQ(png.height, LutHeight);
    // The library's built-in table (pigment/lut_deltas.bin) holds the committed texture's pixels.
    ASSERT_TRUE(png.rgba == Lut::Shared().Rgba())
        << "re-bake with tools/pigment_lut and commit both files it writes";
    // Every grid point is solved on its own, so re-solving a lattice of them (every third step
    // along each axis, and both ends) checks the bake without the whole minute it takes here.
    int mismatches = 0;
    std::string first;
    for (int b = 0; b < LutSteps;
         b = b == LutSteps - 1 ? LutSteps : std::min(b + 3, LutSteps - 1)) {
        for (int g = 0; g < LutSteps;
             g = g == LutSteps - 1 ? LutSteps : std::min(g + 3, LutSteps - 1)) {
            for (int r = 0; r < LutSteps;
                 r = r == LutSteps - 1 ? LutSteps : std::min(r + 3, LutSteps - 1)) {
                if (Lut::BakeTexel(r, g, b) != Lut::Shared().Texel(r, g, b)) {
                    if (mismatches++ == 0) {
                        first =
                            std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
                    }
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "first at grid point " << first
                             << "; re-bake with tools/pigment_lut and commit the PNG";
}

TEST(PigmentLut, CompactFormRoundTripsAndRejectsDamage) {
    const std::vector<std::uint8_t>& rgba = Lut::Shared().Rgba();
    const std::vector<std::uint8_t> deltas = EncodeLutDeltas(rgba);
    ASSERT_EQ(deltas.size(), LutDeltasSize);
    std::vector<std::uint8_t> decoded;
    std::string error;
    ASSERT_TRUE(DecodeLutDeltas(deltas, decoded, error)) << error;
    EXPECT_TRUE(decoded == rgba);

    // A short table is refused, and the output is left alone.
    std::vector<std::uint8_t> untouched{1, 2, 3};
    EXPECT_FALSE(DecodeLutDeltas(std::span(deltas).first(deltas.size() - 1), untouched, error));
    EXPECT_NE(error.find(std::to_string(LutDeltasSize - 1) + " bytes"), std::string::npos) << error;
    EXPECT_EQ(untouched, (std::vector<std::uint8_t>{1, 2, 3}));

    // A damaged byte that leaves a texel with more than all of the paint is caught where it lands:
    // grid point (5, 2, 9) sits in tile (1, 1) at texel (69, 66).
    std::vector<std::uint8_t> damaged = deltas;
    damaged[(std::size_t(9) * LutSteps + 2) * LutSteps + 5] += 255 - rgba[(66 * LutWidth + 69) * 4];
    damaged[(std::size_t(9) * LutSteps + 2) * LutSteps + 6] -= 255 - rgba[(66 * LutWidth + 69) * 4];
    std::string damage;
    EXPECT_FALSE(DecodeLutDeltas(damaged, decoded, damage));
    EXPECT_NE(damage.find("texel (69, 66)"), std::string::npos) << damage;
}

TEST(PigmentLut, SamplingFollowsTexelCentresAndInterpolates) {
    const Lut& lut = Lut::Shared();
    auto stored = [&](int r, int g, int b) {
        const auto t = lut.Texel(r, g, b);
        return Concentrations{t[0] / 255.0f, t[1] / 255.0f, t[2] / 255.0f, t[3] / 255.0f,
                              1.0f - (t[0] + t[1] + t[2] + t[3]) / 255.0f};
    };
    auto near = [](const Concentrations& a, const Concentrations& b) {
        for (int i = 0; i < PigmentCount; ++i) {
            if (std::fabs(a[i] - b[i]) > 1e-5f) return false;
        }
        return true;
    };
    constexpr float Step = 1.0f / (LutSteps - 1);
    // Grid points (corners and across tile borders) give their texel exactly.
    for (const auto& [r, g, b] : {std::array{0, 0, 0}, std::array{63, 63, 63}, std::array{63, 0, 7},
                                  std::array{0, 63, 8}, std::array{17, 40, 55}}) {
        EXPECT_TRUE(near(lut.Sample(r * Step, g * Step, b * Step), stored(r, g, b)));
    }
    // Half-way along each axis gives the mean of the two texels, including between slices that
    // sit in different rows of tiles (7 -> 8).
    auto mean = [](const Concentrations& a, const Concentrations& b) {
        Concentrations m;
        for (int i = 0; i < PigmentCount; ++i) m[i] = (a[i] + b[i]) / 2;
        return m;
    };
    EXPECT_TRUE(near(lut.Sample(20.5f * Step, 9 * Step, 3 * Step),
                     mean(stored(20, 9, 3), stored(21, 9, 3))));
    EXPECT_TRUE(near(lut.Sample(20 * Step, 9.5f * Step, 3 * Step),
                     mean(stored(20, 9, 3), stored(20, 10, 3))));
    EXPECT_TRUE(near(lut.Sample(30 * Step, 31 * Step, 7.5f * Step),
                     mean(stored(30, 31, 7), stored(30, 31, 8))));
}

TEST(PigmentLut, PaletteLiesInsideTheGamut) {
    // The residual is what the pigments and the 64-step grid could not reach; for the palette it
    // should be a few levels at most, so the board's overlaps are carried by the pigments. (The
    // primaries sit at corners of the gamut, where interpolating between grid points blends in
    // neighbours that are a little less pure.)
    float largest = 0.0f;
    for (const PaletteColour& c : palette::All) {
        SCOPED_TRACE(std::string(c.name));
        const Latent l = RgbToLatent(c.ToRgb());
        const Rgb r = l.Residual();
        const float residual = std::max({std::fabs(r[0]), std::fabs(r[1]), std::fabs(r[2])});
        largest = std::max(largest, residual);
        EXPECT_LE(residual, 8.0f / 255.0f);
    }
    RecordProperty("largest_palette_residual_x255", std::to_string(largest * 255.0f));
    // The primaries are the pigments' own masstones.
    for (const PaletteColour& c : palette::Primaries) {
        SCOPED_TRACE(std::string(c.name));
        Concentrations pure{};
        const int index = c.name == "red"      ? RedIndex
                          : c.name == "yellow" ? YellowIndex
                          : c.name == "blue"   ? BlueIndex
                          : c.name == "black"  ? BlackIndex
                                               : WhiteIndex;
        pure[index] = 1.0f;
        EXPECT_LE(MaxChannelDiff(Compose(pure), c.ToRgb()), 0.5f / 255.0f);
    }
}

TEST(PigmentLut, GradientsMixedWithAColourHaveNoSeams) {
    using namespace palette;
    struct Case {
        PaletteColour from, to, with;
    };
    constexpr int Steps = 256;
    for (const Case& c :
         {Case{Red, White, Blue}, Case{Blue, Yellow, White}, Case{Yellow, Black, Red},
          Case{Green, Purple, Yellow}, Case{Orange, Blue, White}}) {
        SCOPED_TRACE(std::string(c.from.name) + " -> " + std::string(c.to.name) + " with " +
                     std::string(c.with.name));
        const Rgb a = c.from.ToRgb(), b = c.to.ToRgb();
        const Latent with = RgbToLatent(c.with.ToRgb());
        Rgb prev{};
        float worst = 0.0f;
        for (int i = 0; i <= Steps; ++i) {
            const float t = float(i) / Steps;
            const Rgb g{a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t,
                        a[2] + (b[2] - a[2]) * t};
            const Rgb m = LatentToRgb((RgbToLatent(g) + with) / 2.0f);
            if (i > 0) worst = std::max(worst, MaxChannelDiff(m, prev));
            prev = m;
        }
        // A smooth ramp moves at most a few levels per 1/256 of the gradient.
        EXPECT_LE(worst, 4.0f / 255.0f);
    }
}

// A build without the table (the web build) solves grid points as lookups need them: every
// lookup must give what the baked table gives, bit for bit, for any colour and order of asks.
TEST(PigmentLut, SolvingOnDemandGivesTheBakedTablesLookups) {
    const Lut& baked = Lut::Shared();
    const Lut solved = Lut::SolvedOnDemand();
    const float colours[][3] = {{0.0f, 0.0f, 0.0f},    {1.0f, 1.0f, 1.0f}, {0.1f, 0.3f, 0.9f},
                                {0.95f, 0.85f, 0.0f},  {0.8f, 0.1f, 0.2f}, {0.5f, 0.5f, 0.5f},
                                {0.33f, 0.71f, 0.12f}, {0.1f, 0.3f, 0.91f}};
    for (const auto& c : colours) {
        const Concentrations want = baked.Sample(c[0], c[1], c[2]);
        const Concentrations got = solved.Sample(c[0], c[1], c[2]);
        for (size_t k = 0; k < want.size(); ++k)
            EXPECT_EQ(got[k], want[k]) << "colour " << c[0] << ", " << c[1] << ", " << c[2];
    }
    EXPECT_EQ(solved.Texel(63, 0, 17), baked.Texel(63, 0, 17));
}

}  // namespace
}  // namespace pigment
