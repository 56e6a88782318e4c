// The IFS render thread body against the platform's video library and timer device: it ends
// without drawing when it cannot run, plots whatever point count the record holds, and paces its
// frames with the timer or, without it, only yields.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "../../framework/tests/dive_image_test.h"
#include "../../framework/tests/render_thread_harness.h"
#include "family.h"
#include "os2/dive.h"
#include "settings.h"

namespace somnara::harnow {
namespace {

using namespace std::chrono_literals;
using testing_harness::EndsByItself;
using testing_harness::EndsByItselfWhileAllocationsFail;
using testing_harness::PresentsFrames;

class IfsRenderThreadTest : public testing_harness::DiveImageTest {
  protected:
    void SetUp() override {
        unsetenv("SOMNARA_NO_TIMER");
        ApplyIfsDefaults(framework::State().settings);
        DiveImageTest::SetUp();
    }
    void TearDown() override {
        unsetenv("SOMNARA_NO_TIMER");
        DiveImageTest::TearDown();
    }
    static int Hits(const std::vector<BYTE>& image) {
        int hits = 0;
        for (BYTE v : image)
            hits += v;
        return hits;
    }
    IfsSettings& Record() { return framework::Settings<IfsSettings>(); }
};

TEST_F(IfsRenderThreadTest, PlotsTheAttractorUntilStopped) {
    UseImage(320, 240);
    EXPECT_TRUE(PresentsFrames(IfsRenderThread, 10, 20s));
    EXPECT_GT(Hits(Shown()), 0);
}

TEST_F(IfsRenderThreadTest, StoredPointCountsOutsideTheRangeAreClamped) {
    // 0 and below plot one point; above 100,000 plot 100,000 (the choice table's size).
    UseImage(64, 48);
    for (int32_t count : {0, -5, INT32_MIN, 100001, INT32_MAX}) {
        SCOPED_TRACE(count);
        Record().pointCount = count;
        EXPECT_TRUE(PresentsFrames(IfsRenderThread, 3, 20s));
        EXPECT_LE(Hits(Shown()), count <= 0 ? 1 : 100000);
    }
}

TEST_F(IfsRenderThreadTest, EndsWithoutDrawingWhenItCannotRun) {
    for (auto [w, h] : {std::pair<SHORT, SHORT>{0, 100}, {100, -4}}) {
        UseImage(w, h);
        EXPECT_TRUE(EndsByItself(IfsRenderThread, 5s));
        EXPECT_EQ(framework::State().frameCounter.load(), 0u);
    }
    UseImage(64, 48);
    const bool ended = EndsByItselfWhileAllocationsFail(IfsRenderThread, 5s);
    EXPECT_TRUE(ended);
    EXPECT_EQ(framework::State().frameCounter.load(), 0u);
}

// How long the thread takes to count the given number of frames.
std::chrono::milliseconds TimeToCount(uint32_t frames) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(PresentsFrames(IfsRenderThread, frames, 30s));
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

TEST_F(IfsRenderThreadTest, TheTimerWaitsTheFrameDelayAfterEachShownFrame) {
    UseImage(64, 48);
    Record().pointCount = 100;
    Record().hiResTimer = 1;
    Record().frameDelay = 20;
    // Ten counted frames are ten shown frames, nine of them followed by a full wait.
    EXPECT_GE(TimeToCount(10), 180ms);
}

TEST_F(IfsRenderThreadTest, SkippingStillWaitsAfterTheShownFrames) {
    UseImage(64, 48);
    Record().pointCount = 100;
    Record().hiResTimer = 1;
    Record().frameDelay = 20;
    Record().skipFrames = 1;
    // 30 counts are 20 computed frames, 10 shown, so about ten waits.
    EXPECT_GE(TimeToCount(30), 180ms);
}

TEST_F(IfsRenderThreadTest, WithoutTheTimerDeviceTheLoopOnlyYields) {
    setenv("SOMNARA_NO_TIMER", "1", 1);
    UseImage(64, 48);
    Record().pointCount = 100;
    Record().hiResTimer = 1;
    Record().frameDelay = 99;
    // The delay no longer applies: 50 frames would take five seconds with it.
    EXPECT_TRUE(PresentsFrames(IfsRenderThread, 50, 4s));
}

// A delay stored outside the dialog's range 2..99 paces as the nearest end of it, and a stop
// request cuts the wait short: it never waits out a stored 65 s.
TEST_F(IfsRenderThreadTest, StoredDelaysOutsideTheRangeAreClampedAndStopsDoNotWait) {
    UseImage(64, 48);
    Record().pointCount = 100;
    Record().hiResTimer = 1;
    struct Case {
        uint16_t stored;
        uint32_t frames;
        std::chrono::milliseconds atLeast, below;
    };
    for (const Case c : {Case{0, 11, 20ms, 10s}, Case{65535, 3, 190ms, 10s}}) {
        SCOPED_TRACE(c.stored);
        Record().frameDelay = c.stored;
        const auto time = TimeToCount(c.frames);
        EXPECT_GE(time, c.atLeast);
        EXPECT_LT(time, c.below);
        EXPECT_EQ(Record().frameDelay, c.stored); // the record's bytes stay as stored
    }
}

} // namespace
} // namespace somnara::harnow
