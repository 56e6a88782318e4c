// One colour-fade frame: what is drawn, in which order, and what reaches the shown image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "../../framework/tests/smoothing_reference.h"
#include "fade_frame.h"

namespace {

using namespace somnara::fade;
using somnara::framework::Image;

// Checks the point-count rule, then runs single frames and longer sequences on explicit scenes and
// compares the results with the reference smoothing pass or with a second run. Motion depends on
// the global random(), so the tests seed it again before a frame to predict or repeat its draws.
// Here 0 is the one stored count that changes; 255 shows that the byte is not taken as signed.
TEST(EffectivePointCount, ZeroPointsCountAsOne) {
    EXPECT_EQ(EffectivePointCount(0), 1);
    EXPECT_EQ(EffectivePointCount(1), 1);
    EXPECT_EQ(EffectivePointCount(3), 3);
    EXPECT_EQ(EffectivePointCount(255), 255);
}

// Owns the buffers of one scene. The scene must stay the last member: members are initialised in
// declaration order, and it takes pointers into the three vectors above it. For the same reason a
// copied FadeRun would still point at the original's buffers. The shown image starts as 0xEE, so a
// byte that a frame fails to write stands out against the zeroed work image.
struct FadeRun {
    std::vector<FadePoint> points;
    std::vector<BYTE> work, shown;
    FadeScene scene;
    FadeRun(DrawingStyle style, MotionRule motion, LONG count, LONG w, LONG h)
        : points(size_t(count)), work(size_t(w * h), 0), shown(size_t(w * h), 0xEE),
          scene{style, motion, points.data(), count, Image{work.data(), w, h}, PointsFit(w, h)} {}
};

TEST(RenderFadeFrame, DrawsBeforeMovingAndSmoothsTheFreshPixel) {
    // One outline corner: a single pixel in index 255, then the point jitters, then the pass.
    FadeRun run(DrawingStyle::PolygonOutline, MotionRule::Jitter, 1, 60, 50);
    run.points[0] = {30, 25, 0, 0};
    srandom(11);
    // dy is drawn before dx because JitterPoints takes the vertical step first. Seeding with 11
    // again afterwards makes the frame repeat these two draws.
    const long dy = 2 - random() % 5, dx = 2 - random() % 5;
    srandom(11);
    RenderFadeFrame(run.scene, run.shown.data());

    std::vector<BYTE> expected(60 * 50, 0), copy(expected.size());
    // The pixel is expected at the old position (30, 25), index 1530; moving before drawing would
    // put it at (30 + dx, 25 + dy) instead.
    expected[25 * 60 + 30] = 255;
    somnara::framework::reference::SmoothAndCopyReference(copy.data(),
                                                          Image{expected.data(), 60, 50});
    EXPECT_EQ(run.work, expected);
    EXPECT_EQ(run.shown, expected);
    EXPECT_EQ(run.points[0].x, 30 + dx);
    EXPECT_EQ(run.points[0].y, 25 + dy);
    // A lone pixel shows 63 at most: above and left of it, smoothed after it got its value.
    EXPECT_EQ(run.work[24 * 60 + 30], 63);
    EXPECT_EQ(run.work[25 * 60 + 29], 63);
    EXPECT_EQ(run.work[25 * 60 + 30], 31);
}

TEST(RenderFadeFrame, DotsStayBrighterThanALonePixel) {
    FadeRun run(DrawingStyle::PlusDots, MotionRule::Bounce, 1, 60, 50);
    // The step of 1 takes the point to column 31, inside 20..40, so it does not turn back. The
    // brightness is read at column 30, where the dot was drawn before the move; 63 is the most a
    // lone pixel shows there.
    run.points[0] = {30, 25, 1, 0};
    RenderFadeFrame(run.scene, run.shown.data());
    EXPECT_GT(run.work[25 * 60 + 30], 63);
    EXPECT_EQ(run.points[0].x, 31);
}

// 39 is one short of the 40 pixels that two margins need, so pointsFit is false.
TEST(RenderFadeFrame, ImageTooSmallForTheMarginsIsOnlySmoothed) {
    FadeRun run(DrawingStyle::PlusDots, MotionRule::Jitter, 3, 39, 39);
    ASSERT_FALSE(run.scene.pointsFit);
    // A lit pixel gives the smoothing something to change; on an all-zero image the comparison
    // would prove little.
    run.work[20 * 39 + 20] = 255;
    std::vector<BYTE> expected = run.work, copy(expected.size());
    somnara::framework::reference::SmoothAndCopyReference(copy.data(),
                                                          Image{expected.data(), 39, 39});
    // Notes the first draw after seed 5, then seeds again. If random() still returns that value
    // after the frame, the frame made no draw, and a jitter step would have made two for each
    // point.
    srandom(5);
    const long next = random();
    srandom(5);
    RenderFadeFrame(run.scene, run.shown.data());
    EXPECT_EQ(run.work, expected);
    EXPECT_EQ(run.shown, expected);
    EXPECT_EQ(random(), next) << "no point moved";
}

TEST(RenderFadeFrame, EveryVariantLeavesTrailsAndKeepsItsPointsInside) {
    const std::pair<DrawingStyle, MotionRule> variants[] = {
        {DrawingStyle::PolygonOutline, MotionRule::Jitter},
        {DrawingStyle::PolygonOutline, MotionRule::Bounce},
        {DrawingStyle::PlusDots, MotionRule::Jitter},
        {DrawingStyle::PlusDots, MotionRule::Bounce},
    };
    for (auto [style, motion] : variants) {
        // The sizes reach the different start rules. 320 x 240 has a normal start band on both
        // axes. At 40 x 40 every point starts at 20 and has no other allowed place. At 77 x 150
        // the column falls back to 77 / 2 = 38, while the row still gets a random start.
        for (auto [w, h] : {std::pair{320, 240}, std::pair{40, 40}, std::pair{77, 150}}) {
            for (LONG count : {1, 2, 25, 255}) {
                FadeRun a(style, motion, count, w, h), b(style, motion, count, w, h);
                srandom(42);
                InitialisePoints(a.points.data(), count, w, h);
                // Both vectors have the same length, which this copy relies on: if b.points had to
                // reallocate, the pointer held in b.scene would be left dangling.
                b.points = a.points;
                const long seedState = random();
                for (int frame = 0; frame < 30; ++frame) {
                    // The two runs share one generator, so each gets the same seed just before its
                    // own frame; otherwise b would continue with the draws after a's and jitter
                    // differently. Adding the frame number varies the steps from frame to frame.
                    srandom(unsigned(seedState + frame));
                    RenderFadeFrame(a.scene, a.shown.data());
                    srandom(unsigned(seedState + frame));
                    RenderFadeFrame(b.scene, b.shown.data());
                    for (const FadePoint& p : a.points) {
                        // The limits are inclusive on both sides, matching the clamp in
                        // JitterPoints and the turning test in BouncePoints.
                        ASSERT_TRUE(p.x >= 20 && p.x <= w - 20 && p.y >= 20 && p.y <= h - 20);
                    }
                }
                ASSERT_EQ(a.shown, b.shown) << "the same draws give the same frames";
                // The smoothed result is both what is shown and what the next frame starts from,
                // so the two images must be identical after a frame.
                ASSERT_EQ(a.shown, a.work);
                ASSERT_GT(std::count_if(a.work.begin(), a.work.end(), [](BYTE v) { return v > 0; }),
                          0);
            }
        }
    }
}

} // namespace
