// The fade render thread body against the platform's video library: it ends without drawing when
// it has nothing to draw into or cannot get its buffers, and otherwise draws trails until stopped,
// whatever point count or image size the record holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../../framework/tests/dive_image_test.h"
#include "../../framework/tests/render_thread_harness.h"
#include "family.h"
#include "os2/dive.h"
#include "settings.h"

namespace somnara::fade {
namespace {

using namespace std::chrono_literals;
using testing_harness::EndsByItself;
using testing_harness::EndsByItselfWhileAllocationsFail;
using testing_harness::PresentsFrames;

// Runs FadeRenderThread on image buffers of many sizes and judges it by the frame counter and the
// bytes Shown() returns. SetUp puts the default settings into the shared framework state, and a
// test that needs others changes them through Record() before the thread body runs. PresentsFrames
// serves the cases where drawing goes on until stopped, EndsByItself those where the body must
// return unasked.
class FadeRenderThreadTest : public testing_harness::DiveImageTest {
  protected:
    void SetUp() override {
        ApplyFadeDefaults(framework::State().settings);
        DiveImageTest::SetUp();
    }
    FadeSettings& Record() { return framework::Settings<FadeSettings>(); }
};

TEST_F(FadeRenderThreadTest, DrawsTrailsUntilStopped) {
    UseImage(160, 120);
    EXPECT_TRUE(PresentsFrames(FadeRenderThread, 20, 10s));
    const std::vector<BYTE> image = Shown();
    EXPECT_GT(std::count_if(image.begin(), image.end(), [](BYTE v) { return v > 0; }), 20);
    // Pixels are stored row by row from the top, so the first 160 bytes are row 0.
    for (int x = 0; x < 160; ++x)
        EXPECT_EQ(image[size_t(x)], 0) << "the top row is never smoothed";
}

TEST_F(FadeRenderThreadTest, StopBeforeTheFirstFrameDrawsNothing) {
    UseImage(160, 120);
    auto& state = framework::State();
    // The body runs on the test's own thread with the flag already up, so one that ignored it
    // would hang here. Clearing the counter keeps an earlier test's frames out of the check below.
    state.stopFlag.store(1);
    state.frameCounter.store(0);
    FadeRenderThread(nullptr);
    EXPECT_EQ(state.frameCounter.load(), 0u);
    const std::vector<BYTE> image = Shown();
    EXPECT_TRUE(std::all_of(image.begin(), image.end(), [](BYTE v) { return v == 0; }));
}

TEST_F(FadeRenderThreadTest, EndsWithoutDrawingWhenTheSizeIsNotPositive) {
    // -1 x -1 has a positive area of 1, so a check of width times height alone would let it
    // through.
    for (auto [w, h] : {std::pair<SHORT, SHORT>{0, 100}, {100, 0}, {-320, 240}, {-1, -1}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        UseImage(w, h);
        EXPECT_TRUE(EndsByItself(FadeRenderThread, 5s));
        EXPECT_EQ(framework::State().frameCounter.load(), 0u);
    }
}

TEST_F(FadeRenderThreadTest, EndsWithoutDrawingWhenItsBuffersCannotBeHad) {
    UseImage(160, 120);
    const bool ended = EndsByItselfWhileAllocationsFail(FadeRenderThread, 5s);
    EXPECT_TRUE(ended);
    EXPECT_EQ(framework::State().frameCounter.load(), 0u);
}

TEST_F(FadeRenderThreadTest, ZeroPointsDrawOne) {
    Record().pointCount = 0;
    UseImage(100, 100);
    EXPECT_TRUE(PresentsFrames(FadeRenderThread, 10, 10s));
    const std::vector<BYTE> image = Shown();
    EXPECT_GT(std::count_if(image.begin(), image.end(), [](BYTE v) { return v > 0; }), 0);
}

TEST_F(FadeRenderThreadTest, ImagesTooSmallForTheMarginsStayBlack) {
    // A custom size below 40 pixels leaves no room inside the 20-pixel margins.
    for (auto [w, h] : {std::pair<SHORT, SHORT>{39, 200}, {200, 39}, {1, 1}, {16, 3}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        UseImage(w, h);
        // Unlike a zero or negative size, a small positive one keeps the thread presenting frames,
        // only without points in them.
        EXPECT_TRUE(PresentsFrames(FadeRenderThread, 5, 10s));
        const std::vector<BYTE> image = Shown();
        EXPECT_TRUE(std::all_of(image.begin(), image.end(), [](BYTE v) { return v == 0; }));
        DiveFreeImageBuffer(dive_, buffer_);
        buffer_ = 0;
    }
}

TEST_F(FadeRenderThreadTest, NarrowImagesKeepTheirPointsInside) {
    // At 40 pixels the margins leave a single position, 20; at 41 there are two, 20 and 21. Only
    // the arrival of frames is checked, not their pixels.
    for (auto [w, h] : {std::pair<SHORT, SHORT>{40, 40}, {79, 300}, {300, 41}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        Record().pointCount = 255;
        UseImage(w, h);
        EXPECT_TRUE(PresentsFrames(FadeRenderThread, 50, 10s));
        DiveFreeImageBuffer(dive_, buffer_);
        buffer_ = 0;
    }
}

TEST_F(FadeRenderThreadTest, SliderValuesBeyondTheDialogsRange) {
    // ComputeFadeLayout counts both values as 99, which puts the Middle colour on index 256 and
    // leaves the upper ramp empty.
    Record().fadeLength = 255;
    Record().middlePosition = 200;
    UseImage(64, 64);
    EXPECT_TRUE(PresentsFrames(FadeRenderThread, 5, 10s));
}

} // namespace
} // namespace somnara::fade
