// Conversions and mixes through the public API: the round trip, paint-like mixing, bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "pigment/Palette.h"
#include "pigment/Pigment.h"
#include "tests/pigment/TestColours.h"

namespace pigment {
namespace {

using test::Hue;
using test::HueDistance;
using test::MaxChannelDiff;
using test::Saturation;
using test::Value;

constexpr float OneLevel = 1.0f / 255.0f;

Rgb RgbAverage(const Rgb& a, const Rgb& b) {
    return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
}

// Covers 65 levels per channel, 274,625 colours in all, and asserts once on the worst, so a
// failure gives a single message with that colour in 0..255 units.
TEST(PigmentRoundTrip, EightBitGridComesBackWithinOneLevel) {
    std::vector<int> levels;
    for (int v = 0; v < 256; v += 4) levels.push_back(v);
    // The loop ends at 252, so 255 is added by hand; without it no colour with a full channel
    // would be tested.
    levels.push_back(255);
    float worst = 0.0f;
    Rgb worstColour{};
    for (int b : levels) {
        for (int g : levels) {
            for (int r : levels) {
                const Rgb c{r / 255.0f, g / 255.0f, b / 255.0f};
                const float d = MaxChannelDiff(LatentToRgb(RgbToLatent(c)), c);
                if (d > worst) {
                    worst = d;
                    worstColour = c;
                }
            }
        }
    }
    EXPECT_LE(worst, OneLevel) << "worst at (" << worstColour[0] * 255 << ", "
                               << worstColour[1] * 255 << ", " << worstColour[2] * 255 << ")";
}

TEST(PigmentRoundTrip, OutOfRangeAndNanChannelsAreClampedNotPropagated) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        Rgb in;
        Rgb expected;
    };
    // NaN is expected to become 0, while the infinities go to the nearer end like other
    // out-of-range values.
    const Case cases[] = {
        {{-0.5f, 1.5f, 0.25f}, {0.0f, 1.0f, 0.25f}},
        {{nan, 0.5f, nan}, {0.0f, 0.5f, 0.0f}},
        {{inf, -inf, 2.0f}, {1.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        const Latent l = RgbToLatent(c.in);
        // The latent is checked by itself because mixing adds and scales latents, and a NaN in one
        // would spread into the sum.
        for (float x : l.v) EXPECT_TRUE(std::isfinite(x));
        EXPECT_LE(MaxChannelDiff(LatentToRgb(l), c.expected), 1e-5f);
    }
}

// One table of paint-like expectations. Each case mixes colours with weights and checks the result
// against what paint would do (and what averaging RGB would not).
TEST(PigmentMixing, BehavesLikePaint) {
    using namespace palette;
    const Rgb red = Red.ToRgb(), yellow = Yellow.ToRgb(), blue = Blue.ToRgb(),
              white = White.ToRgb(), black = Black.ToRgb();
    auto mix = [](std::vector<Rgb> cs, std::vector<float> ws) { return Mix(cs, ws); };
    const Rgb green11 = mix({blue, yellow}, {1, 1});

    // The checks capture the colours above by reference, so they must run before this test body
    // returns, as the loop at the end does.
    struct Case {
        std::string name;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"blue + yellow is a clear green, where RGB gives grey",
         [&] {
             EXPECT_GE(Hue(green11), 90.0f);
             EXPECT_LE(Hue(green11), 150.0f);
             EXPECT_GE(Saturation(green11), 0.4f);
             EXPECT_LT(Saturation(RgbAverage(blue, yellow)), 0.3f);
         }},
        {"red + blue is a purple",
         [&] {
             const Rgb c = mix({red, blue}, {1, 1});
             EXPECT_GE(Hue(c), 255.0f);
             EXPECT_LE(Hue(c), 320.0f);
             EXPECT_GE(Saturation(c), 0.4f);
         }},
        {"red + yellow is an orange",
         [&] {
             const Rgb c = mix({red, yellow}, {1, 1});
             EXPECT_GE(Hue(c), 15.0f);
             EXPECT_LE(Hue(c), 45.0f);
             EXPECT_GE(Saturation(c), 0.6f);
         }},
        {"white + a colour is a lighter, paler tint of the same hue",
         [&] {
             for (const Rgb& c : {red, yellow, blue, green11}) {
                 const Rgb t = mix({c, white}, {1, 1});
                 // Brightness is summed over the channels because the largest one may already be
                 // near 1 with no room to rise; 0.15 is 0.05 per channel on average, about 13
                 // levels.
                 EXPECT_GT(t[0] + t[1] + t[2], c[0] + c[1] + c[2] + 0.15f);
                 EXPECT_LT(Saturation(t), Saturation(c));
                 // Goes through HueDistance because a tint of red can land on the other side of 0,
                 // where 355 and 5 are 10 apart, not 350.
                 EXPECT_LE(HueDistance(Hue(t), Hue(c)), 25.0f);
             }
         }},
        {"black + a colour is a darker shade",
         [&] {
             for (const Rgb& c : {red, yellow, blue, white}) {
                 const Rgb s = mix({c, black}, {2, 1});
                 EXPECT_LT(Value(s), Value(c) - 0.1f);
             }
         }},
        {"a colour mixed with itself is itself",
         [&] {
             for (const Rgb& c : {red, yellow, blue, white, black, Rgb{0.1f, 0.9f, 0.4f},
                                  Rgb{0.0f, 1.0f, 1.0f}, Rgb{0.5f, 0.5f, 0.5f}}) {
                 EXPECT_LE(MaxChannelDiff(mix({c, c}, {1, 1}), c), OneLevel);
                 // Weights 3, 1 and 2 are shares of 1/2, 1/6 and 1/3, so this also fails if the
                 // weights are not scaled by their sum.
                 EXPECT_LE(MaxChannelDiff(mix({c, c, c}, {3, 1, 2}), c), OneLevel);
             }
         }},
        {"mixing does not depend on order",
         [&] {
             const Rgb abc = mix({red, blue, white}, {1, 2, 3});
             // Each weight moves with its colour: red 1, blue 2, white 3 in all three calls. The
             // small tolerance covers float sums taken in a different order.
             const Rgb cab = mix({white, red, blue}, {3, 1, 2});
             const Rgb bca = mix({blue, white, red}, {2, 3, 1});
             EXPECT_LE(MaxChannelDiff(abc, cab), 1e-5f);
             EXPECT_LE(MaxChannelDiff(abc, bca), 1e-5f);
         }},
        {"2:1 leans towards the larger share",
         [&] {
             const float h11 = Hue(green11);
             // Hue rises from yellow through green to blue, so extra blue must raise the hue of
             // the mix and extra yellow must lower it.
             EXPECT_GT(Hue(mix({blue, yellow}, {2, 1})), h11 + 10.0f);  // bluer green
             EXPECT_LT(Hue(mix({blue, yellow}, {1, 2})), h11 - 10.0f);  // yellower green
             const Rgb pink11 = mix({red, white}, {1, 1});
             EXPECT_GT(Value(mix({red, white}, {1, 2})), Value(pink11));
             EXPECT_LT(Saturation(mix({red, white}, {1, 2})), Saturation(pink11));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check();
    }
}

// Ties the palette's green, orange and purple to what Mix gives, so a change to the mixing that
// moves one by more than a level fails here.
TEST(PigmentMixing, PaletteSecondariesAreTheOneToOneMixes) {
    using namespace palette;
    struct Case {
        PaletteColour mixed, a, b;
    };
    for (const Case& c :
         {Case{Green, Blue, Yellow}, Case{Orange, Red, Yellow}, Case{Purple, Red, Blue}}) {
        SCOPED_TRACE(std::string(c.mixed.name));
        const Rgb in[2] = {c.a.ToRgb(), c.b.ToRgb()};
        const float w[2] = {1, 1};
        EXPECT_LE(MaxChannelDiff(Mix(in, w), c.mixed.ToRgb()), OneLevel);
    }
}

TEST(PigmentMixing, BadWeightsAreReportedNotMixed) {
    const Rgb two[2] = {palette::Red.ToRgb(), palette::Blue.ToRgb()};
    struct Case {
        std::vector<float> weights;
        // How many entries of the two-colour array to pass, kept apart from the weights so the
        // counts can disagree or both be zero.
        std::size_t colours;
        // A substring of the exception text; weights are numbered from 0, and the NaN case leaves
        // off the value because its printed form varies between platforms.
        std::string message;
    };
    const std::vector<Case> cases = {
        {{1.0f}, 2, "2 colours but 1 weights"},
        {{1.0f, -1.0f}, 2, "weight 1 is -1"},
        {{1.0f, std::numeric_limits<float>::quiet_NaN()}, 2, "weight 1 is"},
        {{0.0f, 0.0f}, 2, "sum to zero"},
        {{}, 0, "sum to zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            Mix(std::span<const Rgb>(two, c.colours), c.weights);
            // Reached only when Mix returns normally, which would mean the bad weights were
            // accepted.
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace pigment
