// Start positions and the two motion rules of the fade points.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "points.h"

namespace {

using namespace somnara::fade;

// A seed whose first draws give the wanted remainders, so a test can pick a jitter step.
unsigned SeedGiving(std::vector<std::pair<long, long>> remainders) {
    for (unsigned seed = 1;; ++seed) {
        srandom(seed);
        bool all = true;
        for (auto [mod, want] : remainders)
            all = all && random() % mod == want;
        if (all) return seed;
    }
}

TEST(InitialisePoints, StartInsideTheBandFortyPixelsFromEachEdge) {
    std::vector<FadePoint> points(255);
    int zeroSteps = 0;
    for (unsigned seed = 1; seed <= 50; ++seed) {
        srandom(seed);
        InitialisePoints(points.data(), LONG(points.size()), 640, 480);
        for (const FadePoint& p : points) {
            ASSERT_GE(p.x, 40);
            ASSERT_LE(p.x, 599);
            ASSERT_GE(p.y, 40);
            ASSERT_LE(p.y, 439);
            ASSERT_GE(p.vx, -3);
            ASSERT_LE(p.vx, 3);
            ASSERT_GE(p.vy, -3);
            ASSERT_LE(p.vy, 3);
            zeroSteps += (p.vx == 0) + (p.vy == 0);
        }
    }
    EXPECT_LE(zeroSteps, 3) << "a zero step needs five zero draws in a row";
}

TEST(InitialisePoints, DrawsInTheFixedOrder) {
    // x, y, then vx and vy each redrawn while 0 (five draws at most).
    srandom(77);
    std::vector<FadePoint> expected(5);
    for (FadePoint& p : expected) {
        p.x = int16_t(40 + random() % (400 - 80));
        p.y = int16_t(40 + random() % (300 - 80));
        for (int16_t* v : {&p.vx, &p.vy}) {
            *v = int16_t(random() % 7 - 3);
            for (int k = 0; k < 4 && *v == 0; ++k)
                *v = int16_t(random() % 7 - 3);
        }
    }
    const long next = random();
    srandom(77);
    std::vector<FadePoint> points(5);
    InitialisePoints(points.data(), 5, 400, 300);
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].x, expected[i].x) << i;
        EXPECT_EQ(points[i].y, expected[i].y) << i;
        EXPECT_EQ(points[i].vx, expected[i].vx) << i;
        EXPECT_EQ(points[i].vy, expected[i].vy) << i;
    }
    EXPECT_EQ(random(), next) << "no other draws";
}

TEST(InitialisePoints, NarrowImages) {
    // Exactly 80 wide: no draw range, x is 40 (the draw is not taken); below 80 the middle.
    srandom(3);
    FadePoint p{};
    InitialisePoints(&p, 1, 80, 60);
    EXPECT_EQ(p.x, 40);
    EXPECT_EQ(p.y, 30);
    // The y draw of the short axis is taken, so vx comes from the second draw.
    srandom(3);
    random();
    int16_t vx = int16_t(random() % 7 - 3);
    for (int k = 0; k < 4 && vx == 0; ++k)
        vx = int16_t(random() % 7 - 3);
    EXPECT_EQ(p.vx, vx);
    for (LONG w = 40; w < 90; ++w) {
        srandom(unsigned(w));
        std::vector<FadePoint> points(20);
        InitialisePoints(points.data(), 20, w, w);
        for (const FadePoint& q : points) {
            ASSERT_GE(q.x, kFadeMargin);
            ASSERT_LE(q.x, w - kFadeMargin);
        }
    }
}

TEST(PointsFit, NeedsFortyPixelsEachWay) {
    EXPECT_TRUE(PointsFit(40, 40));
    EXPECT_TRUE(PointsFit(320, 240));
    EXPECT_FALSE(PointsFit(39, 240));
    EXPECT_FALSE(PointsFit(320, 39));
    EXPECT_FALSE(PointsFit(0, 240));
    EXPECT_FALSE(PointsFit(-320, -240));
}

TEST(JitterPoints, StepsAreClampedToTheMargins) {
    struct Case {
        FadePoint start;
        long drawY, drawX; // remainders mod 5: step = 2 - remainder
        int16_t x, y;
    };
    const Case cases[] = {
        {{100, 20, 0, 0}, 4, 2, 100, 20},   // y = 20 stepping -2 stays at 20
        {{619, 100, 0, 0}, 2, 0, 620, 100}, // x = W - 21 stepping +2 ends at W - 20
        {{21, 459, 0, 0}, 0, 4, 20, 460},   // both clamped, the other way round
        {{300, 200, 0, 0}, 1, 3, 299, 201},
    };
    for (const Case& c : cases) {
        srandom(SeedGiving({{5, c.drawY}, {5, c.drawX}}));
        FadePoint p = c.start;
        JitterPoints(&p, 1, 640, 480);
        EXPECT_EQ(p.x, c.x) << c.start.x << "," << c.start.y;
        EXPECT_EQ(p.y, c.y) << c.start.x << "," << c.start.y;
        EXPECT_EQ(p.vx, 0);
    }
}

TEST(BouncePoints, TurnsBackAtTheMargin) {
    struct Case {
        FadePoint start;
        FadePoint after;
    };
    const Case cases[] = {
        {{21, 100, -3, 0}, {21, 100, 3, 0}},    // would reach 18: turns, stays at 21
        {{620, 100, 1, 2}, {620, 102, -1, 2}},  // W - 19 is outside: back to W - 20
        {{300, 459, 0, 2}, {300, 459, 0, -2}},  // vertical turn; vx = 0 keeps the column
        {{300, 200, 3, -3}, {303, 197, 3, -3}}, // plain move
        {{20, 20, -1, -1}, {20, 20, 1, 1}},     // a corner turns both
    };
    srandom(1);
    const long next = random();
    for (const Case& c : cases) {
        srandom(1);
        FadePoint p = c.start;
        BouncePoints(&p, 1, 640, 480);
        EXPECT_EQ(p.x, c.after.x) << c.start.x << "," << c.start.y;
        EXPECT_EQ(p.y, c.after.y) << c.start.x << "," << c.start.y;
        EXPECT_EQ(p.vx, c.after.vx) << c.start.x << "," << c.start.y;
        EXPECT_EQ(p.vy, c.after.vy) << c.start.x << "," << c.start.y;
        EXPECT_EQ(random(), next) << "the bounce draws no random numbers";
    }
    FadePoint p{21, 100, -3, 0};
    BouncePoints(&p, 1, 640, 480);
    BouncePoints(&p, 1, 640, 480);
    EXPECT_EQ(p.x, 24) << "the frame after the turn moves away from the margin";
}

TEST(MovePoints, EveryRuleKeepsEveryPointInsideOverManyFrames) {
    for (MotionRule rule : {MotionRule::Jitter, MotionRule::Bounce}) {
        for (auto [w, h] :
             {std::pair{320, 240}, std::pair{81, 95}, std::pair{40, 40}, std::pair{57, 2048}}) {
            srandom(unsigned(w * h));
            std::vector<FadePoint> points(255);
            InitialisePoints(points.data(), 255, w, h);
            for (int frame = 0; frame < 2000; ++frame) {
                MovePoints(rule, points.data(), 255, w, h);
                for (const FadePoint& p : points) {
                    ASSERT_GE(p.x, 20) << w << "x" << h;
                    ASSERT_LE(p.x, w - 20) << w << "x" << h;
                    ASSERT_GE(p.y, 20) << w << "x" << h;
                    ASSERT_LE(p.y, h - 20) << w << "x" << h;
                }
            }
        }
    }
}

} // namespace
