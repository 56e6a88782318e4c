// The millisecond timer device "TIMER0$": opening, set-up and waits through device control, and
// the device made unavailable by the host or the environment so the fallback can be tried.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "os2/dos.h"
#include "somnara/video.h"

namespace {

using namespace std::chrono_literals;

// Opens the device through DosOpen and drives it with DosDevIOCtl, checking the return codes:
// category 0x80, function 5 blocks for the given number of milliseconds, and function 2 is sent
// once before the waits. Whether the device can be opened is process-wide state, so the tests that
// use it switch it on first. The environment variable is tried in a child process, where no
// earlier test has made that choice.
APIRET OpenTimer(HFILE& handle) {
    ULONG action = 0;
    return DosOpen("TIMER0$", &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                   OPEN_FLAGS_FAIL_ON_ERROR | OPEN_SHARE_DENYNONE | OPEN_ACCESS_READWRITE, nullptr);
}

APIRET Control(HFILE handle, ULONG category, ULONG function, ULONG value) {
    ULONG length = sizeof value;
    return DosDevIOCtl(handle, category, function, &value, sizeof value, &length, nullptr, 0,
                       nullptr);
}

TEST(TimerDevice, OpensSetsUpWaitsAndCloses) {
    somnara::platform::SetTimerDeviceAvailable(true);
    HFILE timer = 0;
    ASSERT_EQ(OpenTimer(timer), ULONG(NO_ERROR));
    EXPECT_GT(timer, 0u);
    EXPECT_EQ(Control(timer, 0x80, 2, 1), ULONG(NO_ERROR));
    for (ULONG milliseconds : {1u, 5u, 20u}) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Control(timer, 0x80, 5, milliseconds), ULONG(NO_ERROR));
        // Only the lower bound is checked, as the scheduler may wake the thread late.
        EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds * 1ms);
    }
    EXPECT_EQ(DosClose(timer), ULONG(NO_ERROR));
    EXPECT_EQ(DosClose(timer), ULONG(ERROR_INVALID_HANDLE));
    EXPECT_EQ(Control(timer, 0x80, 5, 1), ULONG(ERROR_INVALID_HANDLE));
}

TEST(TimerDevice, RefusesOtherRequests) {
    somnara::platform::SetTimerDeviceAvailable(true);
    HFILE timer = 0;
    ASSERT_EQ(OpenTimer(timer), ULONG(NO_ERROR));
    // Each of these two requests changes one number from the accepted 0x80 and 5, so the returned
    // code shows which one was refused.
    EXPECT_EQ(Control(timer, 0x81, 5, 1), ULONG(ERROR_INVALID_CATEGORY));
    EXPECT_EQ(Control(timer, 0x80, 3, 1), ULONG(ERROR_INVALID_FUNCTION));
    ULONG tooShort = 1;
    // The value itself is acceptable; only the stated size of 2 bytes is too small.
    EXPECT_EQ(DosDevIOCtl(timer, 0x80, 5, &tooShort, 2, nullptr, nullptr, 0, nullptr),
              ULONG(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(DosDevIOCtl(timer, 0x80, 5, nullptr, 4, nullptr, nullptr, 0, nullptr),
              ULONG(ERROR_INVALID_PARAMETER));
    DosClose(timer);
}

TEST(TimerDevice, OtherNamesAreNotFound) {
    HFILE handle = 0;
    ULONG action = 0;
    // /dev/null exists on the host, so its refusal shows that DosOpen does not fall through to the
    // file system.
    for (const char* name : {"TIMER1$", "crash.log", "", "/dev/null"})
        EXPECT_EQ(DosOpen(name, &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                          OPEN_ACCESS_READWRITE, nullptr),
                  ULONG(ERROR_FILE_NOT_FOUND))
            << name;
}

TEST(TimerDevice, CanBeMadeUnavailableByTheHost) {
    HFILE timer = 0;
    somnara::platform::SetTimerDeviceAvailable(false);
    EXPECT_EQ(OpenTimer(timer), ULONG(ERROR_FILE_NOT_FOUND));
    somnara::platform::SetTimerDeviceAvailable(true);
    EXPECT_EQ(OpenTimer(timer), ULONG(NO_ERROR));
    DosClose(timer);
}

TEST(TimerDeviceDeathTest, CanBeMadeUnavailableByTheEnvironment) {
    // In a fresh process, where the host has not decided.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 10 means the device opened, 20 that it did not. The variable is set only in the
    // child, and a value of "0" leaves the device available.
    auto openWith = [](const char* value) {
        setenv("SOMNARA_NO_TIMER", value, 1);
        HFILE timer = 0;
        std::exit(OpenTimer(timer) == NO_ERROR ? 10 : 20);
    };
    EXPECT_EXIT(openWith("1"), ::testing::ExitedWithCode(20), "");
    EXPECT_EXIT(openWith("0"), ::testing::ExitedWithCode(10), "");
}

} // namespace
