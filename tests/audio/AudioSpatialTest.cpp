// The roll-off laws: full volume inside the minimum distance, the law's fall-off between, and no
// further change beyond the maximum distance.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioSpatial.h"

using engine::AudioRolloffMode;
using engine::DistanceGain;
using engine::RolloffKey;

TEST(AudioSpatial, DistanceGainFollowsEachLaw) {
    const std::vector<RolloffKey> curve = {{0.0f, 1.0f}, {0.5f, 0.2f}, {1.0f, 0.0f}};
    struct Case {
        AudioRolloffMode mode;
        float distance, min, max, gain;
    };
    const Case cases[] = {
        {AudioRolloffMode::Logarithmic, 0.5f, 1.0f, 500.0f, 1.0f},
        {AudioRolloffMode::Logarithmic, 4.0f, 1.0f, 500.0f, 0.25f},
        {AudioRolloffMode::Logarithmic, 100.0f, 2.0f, 10.0f, 0.2f},  // held at maxDistance
        {AudioRolloffMode::Logarithmic, 3.0f, 0.0f, 500.0f, 0.0f},   // no minimum: silent at once
        {AudioRolloffMode::Linear, 1.0f, 2.0f, 10.0f, 1.0f},
        {AudioRolloffMode::Linear, 6.0f, 2.0f, 10.0f, 0.5f},
        {AudioRolloffMode::Linear, 50.0f, 2.0f, 10.0f, 0.0f},
        {AudioRolloffMode::Linear, 5.0f, 5.0f, 5.0f, 1.0f},  // degenerate range
        {AudioRolloffMode::Custom, 2.5f, 0.0f, 10.0f, 0.6f},
        {AudioRolloffMode::Custom, 7.5f, 0.0f, 10.0f, 0.1f},
        {AudioRolloffMode::Custom, 20.0f, 0.0f, 10.0f, 0.0f},
        {AudioRolloffMode::Linear, NAN, 2.0f, 10.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " at " << c.distance);
        EXPECT_NEAR(DistanceGain(c.mode, c.distance, c.min, c.max, curve), c.gain, 1e-6f);
    }
    EXPECT_EQ(DistanceGain(AudioRolloffMode::Custom, 3.0f, 0.0f, 10.0f, {}), 1.0f);
}
