// The programs at the edges of what X hands them, black-box under an Xvfb of the test's own:
// windows with a side of one pixel, visuals of 16 and 30 bits, a server without shared memory,
// and a window that takes input only.
#include <gtest/gtest.h>

#include "hack_window.h"

namespace somnara::hack_test {
namespace {

constexpr milliseconds kRunning{1000}; // long enough for a start that fails to have ended

// Every program starts and keeps running in a window one pixel wide, high, or both, as it does in
// a window shrunk to that size (a failed start beeps and ends), and SIGTERM ends it silently.
class HackTinyWindow : public HackWindow, public ::testing::WithParamInterface<const char*> {};

TEST_P(HackTinyWindow, StartsInAWindowWithASideOfOnePixel) {
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 40}, {40, 1}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const Window window = x.CreateWindow(width, height);
        const pid_t child =
            Start(std::string("somnara-") + GetParam(), {"-window-id", HexId(window)});
        std::this_thread::sleep_for(kRunning);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, WNOHANG), 0) << ReadFile(sandbox.file("err"));
        ExpectDiesOf(child, SIGTERM);
        XDestroyWindow(x.display(), window);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, HackTinyWindow,
                         ::testing::Values("ambrel", "tarsel", "dastrel", "feltrix", "harnow",
                                           "jorvel", "kessith", "fluid", "lorimet", "blobs"));

struct ServerCase {
    const char* name;
    const char* screen;
    std::vector<std::string> options;
};

void PrintTo(const ServerCase& c, std::ostream* out) {
    *out << c.name;
}

// Servers that are not the usual 24-bit one with shared memory: the program draws there as
// anywhere, and says nothing (Xlib's own line about a missing extension included).
class HackServerKinds : public HackWindow, public ::testing::WithParamInterface<ServerCase> {
  protected:
    HackServerKinds() : HackWindow(GetParam().screen, GetParam().options) {}
};

TEST_P(HackServerKinds, DrawsAndSaysNothing) {
    const Window window = x.CreateWindow(160, 120);
    const pid_t child = Start("somnara-fluid", {"-window-id", HexId(window)});
    ExpectDrawnAndChanging(window);
    ExpectDiesOf(child, SIGTERM);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, HackServerKinds,
    ::testing::Values(ServerCase{"Depth16", "320x240x16", {}},
                      ServerCase{"Depth30", "320x240x30", {}},
                      ServerCase{"Depth15", "320x240x15", {}},
                      ServerCase{"WithoutSharedMemory", "320x240x24", {"-extension", "MIT-SHM"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HackWindow, InputOnlyWindowIsOneLine) {
    XSetWindowAttributes attributes{};
    const Window window = XCreateWindow(x.display(), DefaultRootWindow(x.display()), 0, 0, 100, 80,
                                        0, 0, InputOnly, CopyFromParent, 0, &attributes);
    XMapWindow(x.display(), window);
    XSync(x.display(), False);
    const Ended ended = sandbox.Run(Program("somnara-fluid"), {"-window-id", HexId(window)},
                                    {{"DISPLAY", x.name()}});
    EXPECT_TRUE(ended.exited) << "signal " << ended.signal;
    EXPECT_EQ(ended.status, 1);
    ASSERT_EQ(LineCount(ended.err), 1u) << ended.err;
    EXPECT_NE(ended.err.find("InputOnly"), std::string::npos) << ended.err;
    EXPECT_NE(ended.err.find(HexId(window)), std::string::npos) << ended.err;
}

} // namespace
} // namespace somnara::hack_test
