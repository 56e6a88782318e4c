// The display's X connection lets errors about windows already gone pass, and hands every other
// error (and every error of other connections) to the handler that was there before. On an Xvfb
// of the test's own; skipped where Xvfb is missing.
#include <gtest/gtest.h>

#include "../xvfb_server.h"
// After gtest: Xlib's macros (None, Bool) clash with its names.
#include "display/sdl/gone_window_errors.h"

namespace {

using somnara::platform::display::PassGoneWindowErrors;

int errorsPassedOn = 0;
int lastPassedOn = 0;

int CountError(Display*, XErrorEvent* error) {
    ++errorsPassedOn;
    lastPassedOn = error->error_code;
    return 0;
}

// A message to a window that was destroyed, as SDL sends one when the window manager was first.
void SendToGoneWindow(Display* display) {
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(display, window);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.format = 32;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

TEST(GoneWindowErrors, ABadWindowOnTheWatchedConnectionPassesAndOthersGoOn) {
    somnara_test::XvfbServer server;
    if (!server.running()) GTEST_SKIP() << "Xvfb is missing";
    Display* watched = XOpenDisplay(server.display().c_str());
    Display* other = XOpenDisplay(server.display().c_str());
    ASSERT_NE(watched, nullptr);
    ASSERT_NE(other, nullptr);
    XSetErrorHandler(CountError);
    PassGoneWindowErrors(watched);
    PassGoneWindowErrors(watched); // a second opening must not make the handler its own next

    SendToGoneWindow(watched);
    EXPECT_EQ(errorsPassedOn, 0);

    SendToGoneWindow(other);
    EXPECT_EQ(errorsPassedOn, 1);
    EXPECT_EQ(lastPassedOn, BadWindow);

    XGetAtomName(watched, 0x7fffffff); // no such atom: not about a window
    XSync(watched, False);
    EXPECT_EQ(errorsPassedOn, 2);
    EXPECT_EQ(lastPassedOn, BadAtom);

    XCloseDisplay(other);
    XCloseDisplay(watched);
}

} // namespace
