// The fluid render thread body: it ends without drawing when there is nothing to draw into, and
// otherwise presents frames until the stop request.
#include <gtest/gtest.h>

#include "family.h"
#include "plasma/tests/render_thread_harness.h"

namespace somnara::fluid {
namespace {

using namespace std::chrono_literals;
using testing_harness::EndsByItself;

// Runs the thread body through the harness, once for each way it can end before its loop and once
// for the loop itself. The image size lives in module-wide state, so each test sets it before the
// body starts.
void SetImageSize(SHORT width, SHORT height) {
    framework::State().imageWidth = width;
    framework::State().imageHeight = height;
}

TEST(FluidRenderThread, EndsWithoutDrawingWhenTheSizeIsNotPositive) {
    // The last pair has the positive product 1, so looking at the product alone would not turn it
    // away.
    const SHORT sizes[][2] = {{0, 10}, {10, 0}, {-4, 10}, {10, -3}, {-1, -1}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1]);
        SetImageSize(size[0], size[1]);
        EXPECT_TRUE(EndsByItself(FluidRenderThread, 5s));
        EXPECT_EQ(framework::State().frameCounter.load(), 0u);
    }
}

TEST(FluidRenderThread, EndsWithoutDrawingWhenTheWorkBufferCannotBeHad) {
    SetImageSize(64, 48);
    testing_harness::failNothrowAllocations = true;
    const bool ended = EndsByItself(FluidRenderThread, 5s);
    // Cleared before the expectations, so the forced failure does not reach later code; the result
    // waits in ended.
    testing_harness::failNothrowAllocations = false;
    EXPECT_TRUE(ended);
    EXPECT_EQ(framework::State().frameCounter.load(), 0u);
}

TEST(FluidRenderThread, PresentsFramesUntilStopped) {
    SetImageSize(64, 48);
    EXPECT_TRUE(testing_harness::PresentsFrames(FluidRenderThread, 5, 10s));
    // With a usable size the loop leaves only on the stop request.
    EXPECT_FALSE(EndsByItself(FluidRenderThread, 50ms));
}

} // namespace
} // namespace somnara::fluid
