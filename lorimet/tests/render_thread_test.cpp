// The lorimet render thread body: it ends without drawing when its picture cannot be had, and runs
// on whatever speed the stored record holds.
#include <gtest/gtest.h>

#include "../../framework/tests/render_thread_harness.h"
#include "family.h"
#include "settings.h"

namespace somnara::lorimet {
namespace {

using namespace std::chrono_literals;

TEST(LorimetRenderThread, EndsWithoutDrawingWhenThePictureCannotBeHad) {
    framework::Settings<LorimetSettings>().speed = 3;
    const bool ended = testing_harness::EndsByItselfWhileAllocationsFail(LorimetRenderThread, 5s);
    EXPECT_TRUE(ended);
    EXPECT_EQ(framework::State().frameCounter.load(), 0u);
}

TEST(LorimetRenderThread, RunsOnAnyStoredSpeed) {
    // Enough frames for every coordinate to bounce at least once.
    for (int32_t speed : {3, 0, -5, 52, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(speed);
        framework::Settings<LorimetSettings>().speed = speed;
        EXPECT_TRUE(testing_harness::PresentsFrames(LorimetRenderThread, 1500, 60s));
    }
}

} // namespace
} // namespace somnara::lorimet
