// The frame timer over the platform's "TIMER0$" device: open, wait, close, and the fallback when
// the device is switched off.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "frame_timer.h"

namespace {

using namespace somnara::harnow;

// Exercises opening, waiting on and closing the frame timer. The fixture clears SOMNARA_NO_TIMER
// around each test, because the environment belongs to the whole process and a leftover value
// would switch the device off for the next test.
class FrameTimer : public ::testing::Test {
  protected:
    void SetUp() override { unsetenv("SOMNARA_NO_TIMER"); }
    void TearDown() override { unsetenv("SOMNARA_NO_TIMER"); }
};

TEST_F(FrameTimer, OpensWaitsAtLeastTheDelayAndCloses) {
    const LONG timer = OpenFrameTimer(1);
    // The render thread treats only a positive handle as an open timer.
    ASSERT_GT(timer, 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitFrameTimer(timer, 30), 0);
    const auto waited = std::chrono::steady_clock::now() - start;
    // Allows 1 ms of slack below the 30 asked for, and no upper bound, since a busy system may
    // wake late.
    EXPECT_GE(waited, std::chrono::milliseconds(29)) << "the wait blocks for the delay";
    EXPECT_EQ(CloseFrameTimer(timer), 0);
}

TEST_F(FrameTimer, SwitchedOffDeviceCannotBeOpened) {
    setenv("SOMNARA_NO_TIMER", "1", 1);
    EXPECT_EQ(OpenFrameTimer(1), kTimerOpenFailed);
}

TEST_F(FrameTimer, WaitAndCloseOnAHandleThatIsNotOpenFail) {
    const LONG timer = OpenFrameTimer(1);
    ASSERT_GT(timer, 0);
    ASSERT_EQ(CloseFrameTimer(timer), 0);
    EXPECT_EQ(WaitFrameTimer(timer, 5), -1);
    EXPECT_EQ(CloseFrameTimer(timer), -1);
}

} // namespace
