// The blobs render thread body: it ends without drawing when its table cannot be had, and runs
// on whatever speed the stored record holds.
#include <gtest/gtest.h>

#include "../../framework/tests/render_thread_harness.h"
#include "family.h"
#include "settings.h"

namespace somnara::blobs {
namespace {

using namespace std::chrono_literals;

TEST(BlobsRenderThread, EndsWithoutDrawingWhenTheTableCannotBeHad) {
    framework::Settings<BlobsSettings>().speed = 5;
    const bool ended = testing_harness::EndsByItselfWhileAllocationsFail(BlobsRenderThread, 5s);
    EXPECT_TRUE(ended);
    EXPECT_EQ(framework::State().frameCounter.load(), 0u);
}

TEST(BlobsRenderThread, RunsOnAnyStoredSpeed) {
    for (uint32_t speed : {5u, 0u, 50u, 0x7FFFFFFFu, 0xFFFFFFFFu, 0x80000000u}) {
        SCOPED_TRACE(speed);
        framework::Settings<BlobsSettings>().speed = speed;
        EXPECT_TRUE(testing_harness::PresentsFrames(BlobsRenderThread, 200, 30s));
    }
}

} // namespace
} // namespace somnara::blobs
