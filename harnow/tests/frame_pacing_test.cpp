// Frame skipping: which computed frames are shown, how often frames are counted, when to wait.
#include <gtest/gtest.h>

#include <random>

#include "frame_pacing.h"

namespace {

using namespace somnara::harnow;

// Feeds a FramePacer one Next call per frame and checks the returned step: whether to show,
// whether to wait and how many frames to count. The pacer carries its parity from call to call, so
// each test starts with a new one.
TEST(FramePacer, WithoutSkippingEveryFrameIsShownCountedOnceAndFollowedByTheWait) {
    FramePacer pacer;
    for (int frame = 0; frame < 600; ++frame) {
        const FrameStep step = pacer.Next(false);
        ASSERT_TRUE(step.show);
        ASSERT_TRUE(step.wait);
        ASSERT_EQ(step.countsBefore + step.countsAfter, 1);
    }
}

// Of 1000 frames, 500 are hidden and count 1, 500 are shown and count 2: 500 + 1000 = 1500.
TEST(FramePacer, SkippingShowsTheSecondFourthAndSoOn) {
    FramePacer pacer;
    int counted = 0, shown = 0, waits = 0;
    for (int frame = 0; frame < 1000; ++frame) {
        const FrameStep step = pacer.Next(true);
        ASSERT_EQ(step.show, frame % 2 == 1) << frame;
        ASSERT_EQ(step.wait, step.show) << "the wait follows only the shown frames";
        counted += step.countsBefore + step.countsAfter;
        shown += step.show;
        waits += step.wait;
    }
    EXPECT_EQ(shown, 500);
    EXPECT_EQ(waits, 500);
    EXPECT_EQ(counted, 1500) << "a shown frame counts twice, a hidden one once";
}

TEST(FramePacer, TheParityOnlyMovesWhileSkipping) {
    // Switching skipping on and off between frames, as the setup dialog can do mid-run.
    std::mt19937 gen(3);
    FramePacer pacer;
    // Counts only the frames that asked for skipping. Skip, no skip, skip gives hidden, shown,
    // shown: the middle frame leaves the parity alone.
    int skippedSoFar = 0;
    for (int frame = 0; frame < 5000; ++frame) {
        const bool skip = gen() % 3 != 0;
        const FrameStep step = pacer.Next(skip);
        if (skip) {
            ASSERT_EQ(step.show, skippedSoFar % 2 == 1) << frame;
            ++skippedSoFar;
        } else {
            ASSERT_TRUE(step.show);
        }
    }
}

TEST(FramePacer, TheSkipCounterWrapsWithoutLosingItsParity) {
    FramePacer pacer;
    // 769 calls pass 256 three times. As 256 is even, an 8-bit counter that wraps to 0 keeps the
    // alternation.
    for (int frame = 0; frame < 256 * 3 + 1; ++frame)
        ASSERT_EQ(pacer.Next(true).show, frame % 2 == 1);
}

} // namespace
