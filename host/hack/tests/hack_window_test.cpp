// The programs in a window they were given, black-box under an Xvfb of the test's own: the test
// makes the window as a daemon would, runs somnara-<module> into it and reads the pixels back.
// Drawn and changing, filling the window after a resize, no window of theirs mapped, no input
// taken; ended by the stop signals within the bound, and with status 1 and one line when the
// window or the server goes away. -root finds the window in $XSCREENSAVER_WINDOW.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "hack_window.h"

namespace somnara::hack_test {
namespace {

// Every program, one case each: drawn, changing, nothing of ours mapped, no input selected, and
// SIGTERM ends it as the daemons expect.
class HackEveryProgram : public HackWindow, public ::testing::WithParamInterface<const char*> {};

TEST_P(HackEveryProgram, DrawsInTheGivenWindowAndDiesOfSigterm) {
    const Window window = x.CreateWindow(320, 240);
    const pid_t child = Start(std::string("somnara-") + GetParam(), {"-window-id", HexId(window)});
    ExpectDrawnAndChanging(window);
    EXPECT_EQ(x.MappedTopLevels(), std::vector<Window>{window}) << "a window of its own";
    EXPECT_EQ(x.SelectedEvents(window) & kInputMasks, 0) << "input selected on the window";
    ExpectDiesOf(child, SIGTERM);
}

INSTANTIATE_TEST_SUITE_P(Programs, HackEveryProgram,
                         ::testing::Values("ambrel", "tarsel", "dastrel", "feltrix", "harnow",
                                           "jorvel", "kessith", "fluid", "lorimet", "blobs"));

class HackStopSignal : public HackWindow, public ::testing::WithParamInterface<int> {};

TEST_P(HackStopSignal, EndsTheProgramWhichDiesOfIt) {
    const Window window = x.CreateWindow(200, 150);
    const pid_t child = Start("somnara-fluid", {"--root", "--window-id", HexId(window)});
    ASSERT_TRUE(WaitFor([&] { return AnyLit(x.Pixels(window)); }));
    ExpectDiesOf(child, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Signals, HackStopSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST_F(HackWindow, FillsTheWindowAfterAResize) {
    const Window window = x.CreateWindow(160, 120);
    const pid_t child = Start("somnara-fluid", {"-window-id", HexId(window)});
    ASSERT_TRUE(WaitFor([&] { return AnyLit(x.Pixels(window)); }));
    XResizeWindow(x.display(), window, 400, 300);
    XSync(x.display(), False);
    // The part the window gained, right of and below the old size, gets drawn.
    EXPECT_TRUE(WaitFor([&] {
        int width = 0, height = 0;
        const std::vector<uint32_t> pixels = x.Pixels(window, &width, &height);
        if (width != 400 || height != 300) return false;
        bool right = false, below = false;
        for (int y = 0; y < height; ++y)
            for (int xx = 0; xx < width; ++xx) {
                if (pixels[size_t(y) * width + xx] == 0) continue;
                right = right || xx >= 200;
                below = below || y >= 150;
            }
        return right && below;
    }));
    ExpectDiesOf(child, SIGTERM);
}

TEST_F(HackWindow, WindowDestroyedEndsWithStatusOne) {
    const Window window = x.CreateWindow(200, 150);
    const pid_t child = Start("somnara-fluid", {"-window-id", HexId(window)});
    ASSERT_TRUE(WaitFor([&] { return AnyLit(x.Pixels(window)); }));
    const auto destroyed = Clock::now();
    XDestroyWindow(x.display(), window);
    XSync(x.display(), False);
    ExpectLost(child, destroyed);
}

// A locker takes its window away as it ends the saver, and the stop signal may follow: that is
// the end the locker asked for, with nothing on standard error for it to show.
TEST_F(HackWindow, WindowDestroyedJustBeforeAStopSignalDiesOfTheSignal) {
    const Window window = x.CreateWindow(200, 150);
    const pid_t child = Start("somnara-fluid", {"-window-id", HexId(window)});
    ASSERT_TRUE(WaitFor([&] { return AnyLit(x.Pixels(window)); }));
    XDestroyWindow(x.display(), window);
    XSync(x.display(), False);
    std::this_thread::sleep_for(milliseconds(100));
    ExpectDiesOf(child, SIGTERM);
}

TEST_F(HackWindow, ServerGoneEndsWithStatusOne) {
    const Window window = x.CreateWindow(200, 150);
    const pid_t child = Start("somnara-fluid", {"-window-id", HexId(window)});
    ASSERT_TRUE(WaitFor([&] { return AnyLit(x.Pixels(window)); }));
    const auto killed = Clock::now();
    x.Kill();
    ExpectLost(child, killed);
}

TEST_F(HackWindow, MissingWindowIsOneLine) {
    const Ended ended =
        sandbox.Run(Program("somnara-fluid"), {"-window-id", "0x7fffff"}, {{"DISPLAY", x.name()}});
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(LineCount(ended.err), 1u) << ended.err;
}

// -root draws into $XSCREENSAVER_WINDOW, written in hex (XScreenSaver) or decimal (xsecurelock).
TEST_F(HackWindow, RootFindsTheWindowInTheEnvironment) {
    for (const bool hex : {true, false}) {
        const Window window = x.CreateWindow(200, 150);
        const std::string id = hex ? HexId(window) : std::to_string(window);
        const pid_t child = Start("somnara-fluid", {"-root"}, {{"XSCREENSAVER_WINDOW", id}});
        EXPECT_TRUE(WaitFor([&] { return AnyLit(x.Pixels(window)); })) << id;
        ExpectDiesOf(child, SIGTERM);
        XDestroyWindow(x.display(), window);
    }
}

// The settings dialog previews a hack by appending --window-id to a command holding --root.
TEST_F(HackWindow, WindowIdBeatsRootInEitherOrder) {
    for (const bool rootFirst : {true, false}) {
        const Window daemons = x.CreateWindow(200, 150);
        const Window preview = x.CreateWindow(100, 80);
        const std::vector<std::string> arguments =
            rootFirst ? std::vector<std::string>{"--root", "--window-id", HexId(preview)}
                      : std::vector<std::string>{"--window-id", HexId(preview), "--root"};
        const pid_t child =
            Start("somnara-fluid", arguments, {{"XSCREENSAVER_WINDOW", HexId(daemons)}});
        EXPECT_TRUE(WaitFor([&] { return AnyLit(x.Pixels(preview)); }));
        EXPECT_FALSE(AnyLit(x.Pixels(daemons)));
        ExpectDiesOf(child, SIGTERM);
        XDestroyWindow(x.display(), daemons);
        XDestroyWindow(x.display(), preview);
    }
}

// -window: a window of its own, smaller than the screen, ended by its close box or a key.
class HackOwnWindow : public HackWindow, public ::testing::WithParamInterface<bool> {};

XEvent CloseRequest(Display* display, Window window) {
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    return close;
}

XEvent KeyPressIn(Display* display, Window window) {
    XEvent key{};
    key.xkey.type = KeyPress;
    key.xkey.display = display;
    key.xkey.window = window;
    key.xkey.root = DefaultRootWindow(display);
    key.xkey.keycode = XKeysymToKeycode(display, XK_space);
    key.xkey.same_screen = True;
    return key;
}

TEST_P(HackOwnWindow, IsDrawnAndEndedByTheUser) {
    const bool byKey = GetParam();
    const pid_t child =
        Start("somnara-fluid", {"-window"}, {{"SOMNARA_HEADLESS", ""}, {"SDL_VIDEODRIVER", ""}});
    std::vector<Window> mapped;
    ASSERT_TRUE(WaitFor([&] { return (mapped = x.MappedTopLevels()).size() == 1; }));
    const Window own = mapped.front();
    int width = 0, height = 0;
    ExpectDrawnAndChanging(own);
    x.Pixels(own, &width, &height);
    EXPECT_LT(width, 640);
    EXPECT_LT(height, 480);
    XEvent end = byKey ? KeyPressIn(x.display(), own) : CloseRequest(x.display(), own);
    XSendEvent(x.display(), own, False, byKey ? KeyPressMask : NoEventMask, &end);
    XSync(x.display(), False);
    const Ended ended = sandbox.Finish(child, milliseconds(10000));
    EXPECT_TRUE(ended.exited) << "signal " << ended.signal;
    EXPECT_EQ(ended.status, 0);
    EXPECT_EQ(ended.err, "");
}

INSTANTIATE_TEST_SUITE_P(Ends, HackOwnWindow, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Key" : "CloseBox"; });

} // namespace
} // namespace somnara::hack_test
