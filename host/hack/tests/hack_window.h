// The fixture of the tests of the programs in a window they were given: an Xvfb of the test's
// own, a sandbox to run the program in, and what the cases expect of its pictures and its end.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "hack_process.h"
#include "x_display.h"

namespace somnara::hack_test {

using std::chrono::milliseconds;
constexpr long kInputMasks = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                             PointerMotionMask | ButtonMotionMask | EnterWindowMask |
                             LeaveWindowMask | FocusChangeMask;
constexpr milliseconds kProgramStopBound{200};
constexpr milliseconds kDesktopLostBound{1000};

inline bool WaitFor(const std::function<bool()>& condition,
                    milliseconds limit = milliseconds(15000)) {
    const auto deadline = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(milliseconds(50));
    }
    return true;
}

inline bool AnyLit(const std::vector<uint32_t>& pixels) {
    return std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p != 0; });
}

class HackWindow : public ::testing::Test {
  protected:
    // The X server's screen (WIDTHxHEIGHTxDEPTH) and further Xvfb options.
    explicit HackWindow(const std::string& screen = "640x480x24",
                        const std::vector<std::string>& options = {})
        : x(screen, options) {}
    void SetUp() override {
        if (!x.running()) GTEST_SKIP() << "Xvfb is not installed";
    }
    pid_t Start(const std::string& program, const std::vector<std::string>& arguments,
                std::map<std::string, std::string> extra = {}) {
        extra["DISPLAY"] = x.name();
        return sandbox.Start(Program(program), arguments, extra);
    }
    // Waits until the window shows something, then until it shows something else.
    void ExpectDrawnAndChanging(Window window) {
        std::vector<uint32_t> first;
        ASSERT_TRUE(WaitFor([&] { return AnyLit(first = x.Pixels(window)); }))
            << "nothing drawn: " << ReadFile(sandbox.file("err"));
        EXPECT_TRUE(WaitFor([&] { return x.Pixels(window) != first; })) << "the picture stands";
    }
    // Sends the signal and expects death by it within the bound, with nothing on stderr.
    void ExpectDiesOf(pid_t child, int signalNumber) {
        const auto sent = Clock::now();
        kill(child, signalNumber);
        const Ended ended = sandbox.Finish(child, milliseconds(10000));
        EXPECT_FALSE(ended.exited) << "status " << ended.status << ": " << ended.err;
        EXPECT_EQ(ended.signal, signalNumber) << ended.err;
        EXPECT_LT(MillisecondsUntil(ended, sent), EndBound(kProgramStopBound).count());
        EXPECT_EQ(ended.err, "");
    }
    // Expects status 1 within a second of `from`, with one line on stderr.
    void ExpectLost(pid_t child, Clock::time_point from) {
        const Ended ended = sandbox.Finish(child, milliseconds(10000));
        EXPECT_TRUE(ended.exited) << "signal " << ended.signal;
        EXPECT_EQ(ended.status, 1);
        EXPECT_LT(MillisecondsUntil(ended, from), EndBound(kDesktopLostBound).count());
        EXPECT_EQ(LineCount(ended.err), 1u) << ended.err;
    }

    XvfbServer x;
    Sandbox sandbox;
};

} // namespace somnara::hack_test
