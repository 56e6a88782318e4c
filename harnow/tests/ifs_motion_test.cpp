// The maps' drifting angles: their start ranges and draw order, the drift, and the coefficients.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "ifs_motion.h"

namespace {

using namespace somnara::harnow;

// Checks the random start, the drift and the resulting coefficients of the maps. Each map t has
// five parameters from index 5 t: two scale angles, the rotation and two shift angles. Tests of
// the start seed random() twice, once to work out the expected values and once for the code under
// test.
constexpr double kPi = 3.141592653589793;

TEST(DrawMotion, PhaseThenRatePerParameterInRange) {
    srandom(2024);
    long draws[2 * kParameters];
    for (long& d : draws)
        d = random();
    srandom(2024);
    IfsMotion motion;
    DrawMotion(motion);
    for (int i = 0; i < kParameters; ++i) {
        // The remainder times 5e-10 lies in [0, 1). A remainder of 1000000000 gives 0.5, which is
        // a phase of pi, or a rate of 0.
        const double u = double(draws[2 * i] % 2000000000) * 5e-10;
        const double v = double(draws[2 * i + 1] % 2000000000) * 5e-10;
        EXPECT_EQ(motion.phase[i], u * (2.0 * kPi)) << i;
        EXPECT_EQ(motion.rate[i], (v - 0.5) * (1.0 / 66.0)) << i;
        EXPECT_GE(motion.phase[i], 0.0);
        EXPECT_LT(motion.phase[i], 2.0 * kPi);
        EXPECT_GE(motion.rate[i], -0.5 / 66.0);
        EXPECT_LT(motion.rate[i], 0.5 / 66.0);
    }
}

TEST(DrawUniform, GranularityAndRange) {
    srandom(7);
    for (int k = 0; k < 10000; ++k) {
        const double u = DrawUniform();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        const double steps = u / 5e-10;
        // The quotient can reach 2e9, where division leaves a small rounding error, hence a
        // tolerance and not equality.
        ASSERT_NEAR(steps, std::round(steps), 1e-3);
    }
}

TEST(AdvanceMotion, AddsRatesAndTiesTheSimilarMapsScales) {
    IfsMotion motion{};
    for (int i = 0; i < kParameters; ++i) {
        motion.phase[i] = i;
        // Quarters are exact in binary, so EXPECT_EQ holds. Parameter 6 drifts from 6 to 7.5, but
        // when map 1 is tied it takes the 6.25 that parameter 5 has just reached.
        motion.rate[i] = 0.25 * i;
    }
    for (int similar = 0; similar <= 3; ++similar) {
        IfsMotion m = motion;
        AdvanceMotion(m, similar);
        for (int t = 0; t < kMapCount; ++t) {
            const int i = 5 * t;
            EXPECT_EQ(m.phase[i], i + 0.25 * i);
            EXPECT_EQ(m.phase[i + 1], t < similar ? m.phase[i] : (i + 1) + 0.25 * (i + 1))
                << "similar " << similar << " map " << t;
            EXPECT_EQ(m.phase[i + 4], (i + 4) + 0.25 * (i + 4));
        }
    }
}

// Scales are 0.85 times a sine, shifts 150 times a sine, both in 16.16. At full strength 0.85 *
// 65536 = 55705.6 truncates to 55705, and 150 * 65536 = 9830400.
TEST(BuildTransforms, CoefficientsOfKnownAngles) {
    struct Case {
        double p[5];
        IfsTransform expected;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        // Uniform scaling by 0.85 toward the centre.
        {{kPi / 2, kPi / 2, 0, 0, 0}, {55705, 0, 0, 55705, 0, 0}},
        // A half turn: cos = -1 truncates toward zero; sin(pi) is tiny and gives 0.
        {{kPi / 2, kPi / 2, kPi, 0, 0}, {-55705, 0, 0, -55705, 0, 0}},
        // A quarter turn and the largest shifts.
        {{kPi / 2, -kPi / 2, kPi / 2, kPi / 2, -kPi / 2}, {0, 55705, 55705, 0, 9830400, -9830400}},
        // sin(pi/6) = 0.49999999999999994: 27852.8 -> 27852, 4915200 -> 4915199.
        {{kPi / 6, 0, 0, kPi / 6, 0}, {27852, 0, 0, 0, 4915199, 0}},
    };
    for (const Case& c : cases) {
        IfsMotion motion{};
        // Only the middle map gets the angles. The others keep zero scales and shifts, so a wrong
        // parameter index shows up as a nonzero coefficient in map 0 or 2.
        for (int t = 0; t < kMapCount; ++t)
            for (int j = 0; j < 5; ++j)
                motion.phase[5 * t + j] = t == 1 ? c.p[j] : 0.0;
        IfsTransform maps[kMapCount];
        BuildTransforms(motion, maps);
        const IfsTransform& m = maps[1];
        EXPECT_EQ(m.m00, c.expected.m00);
        EXPECT_EQ(m.m01, c.expected.m01);
        EXPECT_EQ(m.m10, c.expected.m10);
        EXPECT_EQ(m.m11, c.expected.m11);
        EXPECT_EQ(m.tx, c.expected.tx);
        EXPECT_EQ(m.ty, c.expected.ty);
        for (int t : {0, 2}) {
            // The OR of the six coefficients is 0 only if each of them is 0.
            EXPECT_EQ(
                maps[t].m00 | maps[t].m01 | maps[t].m10 | maps[t].m11 | maps[t].tx | maps[t].ty, 0);
        }
    }
}

TEST(BuildTransforms, EveryMapContracts) {
    srandom(1);
    IfsMotion motion;
    DrawMotion(motion);
    for (int frame = 0; frame < 5000; ++frame) {
        // Runs through all four similar counts, 0 to 3, while the angles drift.
        AdvanceMotion(motion, frame % 4);
        IfsTransform maps[kMapCount];
        BuildTransforms(motion, maps);
        for (const IfsTransform& m : maps) {
            ASSERT_LE(std::abs(m.m00) + 0, 55705);
            // Each matrix column is a scale times (cos, sin) up to sign, so its length is at most
            // 0.85 * 65536 = 55705.6. The 1 allows for rounding.
            ASSERT_LE(std::hypot(double(m.m00), double(m.m10)), 55705.6 + 1);
            ASSERT_LE(std::hypot(double(m.m01), double(m.m11)), 55705.6 + 1);
            ASSERT_LE(std::abs(m.tx), 9830400);
        }
    }
}

} // namespace
