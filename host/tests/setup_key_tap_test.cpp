// A key tapped on a setup dialog on a real display reaches the dialog however short the tap: under
// an Xvfb of the test's own, the server's test extension presses and releases Escape with no time
// between, which must cancel the dialog every time (Dear ImGui samples keys once a frame, so a
// press and release between two frames used to be lost about half the time).
#include <gtest/gtest.h>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

#include "../../platform/tests/xvfb_server.h"
#include "somnara_process.h"

namespace somnara_test {
namespace {

// Windows come and go while the test looks at them: an error about one that went is no fault.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

// The first viewable top-level window on the screen, or 0.
Window ShownWindow(Display* x) {
    Window root, parent, *children = nullptr, found = 0;
    unsigned count = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable)
            found = children[i];
    }
    XFree(children);
    return found;
}

// Whether the dialog has been drawn: its middle is no longer the black of a new window.
bool Drawn(Display* x, Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(x, w, &a)) return false;
    XImage* image = XGetImage(x, w, a.width / 2, a.height / 2, 1, 1, AllPlanes, ZPixmap);
    if (!image) return false;
    bool drawn = (XGetPixel(image, 0, 0) & 0xFFFFFF) != 0;
    XDestroyImage(image);
    return drawn;
}

// Waits up to the bound for the child to end; kills it when it does not.
Outcome FinishWithin(const HostSandbox& box, pid_t child, std::chrono::seconds bound) {
    auto until = std::chrono::steady_clock::now() + bound;
    int status;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(child, SIGKILL);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Outcome outcome = box.Finish(child); // the status is gone: read the output only
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

TEST(SetupKeyTap, EveryQuickEscapeCancelsTheDialog) {
    XvfbServer server("1024x768x24");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    unsetenv("SOMNARA_HEADLESS");
    unsetenv("SDL_VIDEODRIVER");
    setenv("DISPLAY", server.display().c_str(), 1);
    XSetErrorHandler(IgnoreXError);
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    const KeyCode escape = XKeysymToKeycode(x, XK_Escape);
    HostSandbox box;
    for (int tap = 0; tap < 4; ++tap) {
        pid_t child = box.Start({"setup", "blobs"});
        Window dialog = 0;
        for (int i = 0; i < 500 && !(dialog && Drawn(x, dialog)); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            dialog = ShownWindow(x);
        }
        if (!dialog) kill(child, SIGKILL);
        ASSERT_NE(dialog, 0u) << "no dialog appeared\n" << box.Finish(child).err;
        XSetInputFocus(x, dialog, RevertToParent, CurrentTime);
        XSync(x, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the focus taken
        XTestFakeKeyEvent(x, escape, True, 0);
        XTestFakeKeyEvent(x, escape, False, 0);
        XFlush(x);
        Outcome outcome = FinishWithin(box, child, std::chrono::seconds(5));
        ASSERT_EQ(outcome.status, 0) << "tap " << tap << ": the dialog did not end\n"
                                     << outcome.err;
        ASSERT_FALSE(Lines(outcome.out).empty());
        EXPECT_EQ(Lines(outcome.out).back(), "0") << outcome.out;
        for (int i = 0; i < 100 && ShownWindow(x); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(x);
}

} // namespace
} // namespace somnara_test
