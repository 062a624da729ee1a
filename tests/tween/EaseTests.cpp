/*
 * Runs every entry of the Ease name table through rules for its end points, range and symmetry,
 * then pins a few curves at known points. The names choose which rules apply, and the table index
 * is cast to the enum, so both must keep the same order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/AnimationCurve.h"
#include "engine/tween/Ease.h"

using namespace engine;

TEST(EaseTest, EveryEaseRunsFromZeroToOneAndTheFamiliesKeepTheirShape) {
    for (size_t i = 0; i < EnumNames<Ease>::names.size(); ++i) {
        const Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(EnumNames<Ease>::names[i]);
        EXPECT_NEAR(EvaluateEase(e, 0), 0, 1e-6f);
        EXPECT_NEAR(EvaluateEase(e, 1), 1, 1e-6f);
        const std::string name = EnumNames<Ease>::names[i];
        const bool overshoots =
            name.find("Back") != std::string::npos || name.find("Elastic") != std::string::npos;
        // 1/64 is exact in binary, so the loop lands on 1 and samples it too.
        for (float t = 0; t <= 1; t += 1.0f / 64) {
            const float v = EvaluateEase(e, t);
            EXPECT_TRUE(std::isfinite(v));
            if (!overshoots) {
                EXPECT_GE(v, -1e-6f) << t;
                EXPECT_LE(v, 1 + 1e-6f) << t;
            }
            // In/out mirror each other: out(t) = 1 - in(1 - t).
            if (name.rfind("In", 0) == 0 && name.rfind("InOut", 0) != 0) {
                // Relies on each Out ease directly following its In ease in the enum.
                const Ease out = static_cast<Ease>(i + 1);
                EXPECT_NEAR(EvaluateEase(out, t), 1 - EvaluateEase(e, 1 - t), 1e-5f) << t;
            }
            // In-out curves are point-symmetric about the middle.
            if (name.rfind("InOut", 0) == 0 && name != "InOutElastic") {
                EXPECT_NEAR(EvaluateEase(e, t), 1 - EvaluateEase(e, 1 - t), 1e-5f) << t;
            }
        }
    }
    // 0.5 squared is 0.25, and the mirrored Out curve gives 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::Unset, 0.5f), 0.75f);  // the default is OutQuad
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::InCubic, 0.5f), 0.125f);
    EXPECT_GT(EvaluateEase(Ease::OutBack, 0.7f), 1.05f);
    EXPECT_LT(EvaluateEase(Ease::InBack, 0.3f), -0.05f);
    // A larger third argument makes the curve overshoot further.
    EXPECT_GT(EvaluateEase(Ease::OutBack, 0.7f, 3.0f), EvaluateEase(Ease::OutBack, 0.7f));
    EXPECT_NEAR(EvaluateEase(Ease::OutBounce, 1 / 2.75f), 1, 1e-6f);  // the first landing
}
