// Keys and clicks on a setup dialog on a real display reach the dialog however short and however
// close together: under an Xvfb of the test's own, the server's test extension presses and
// releases keys and buttons with no time between, or a millisecond. A tapped Escape must cancel
// the dialog every time, and a burst of keys and clicks well inside one frame must all act, each
// once and in order (when the dialogs' input was read from Dear ImGui's state once a frame, a tap
// between two frames could be lost, and of several clicks between two frames only one counted).
#include <gtest/gtest.h>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

#include "../../platform/tests/xvfb_server.h"
#include "setup_harness.h"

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
    int status = 0;
    bool ended = false;
    while (!(ended = waitpid(child, &status, WNOHANG) == child)) {
        if (std::chrono::steady_clock::now() > until) {
            kill(child, SIGKILL); // Finish reaps it
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Outcome outcome = box.Finish(child); // when it ended, its status is gone: the output only
    outcome.status = ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// The dialog the child shows once it is drawn, with the keyboard's focus; 0 when none came.
Window FocusedDialog(Display* x) {
    Window dialog = 0;
    for (int i = 0; i < 500 && !(dialog && Drawn(x, dialog)); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        dialog = ShownWindow(x);
    }
    if (!dialog) return 0;
    XSetInputFocus(x, dialog, RevertToParent, CurrentTime);
    XSync(x, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the focus taken
    return dialog;
}

// An X server of the test's own that the children use, and a connection to it.
class OwnDisplay {
  public:
    OwnDisplay() {
        if (!server_.running()) return;
        unsetenv("SOMNARA_HEADLESS");
        unsetenv("SDL_VIDEODRIVER");
        setenv("DISPLAY", server_.display().c_str(), 1);
        XSetErrorHandler(IgnoreXError);
        x_ = XOpenDisplay(nullptr);
    }
    ~OwnDisplay() {
        if (x_) XCloseDisplay(x_);
    }
    Display* x() const { return x_; }

  private:
    XvfbServer server_{"1024x768x24"};
    Display* x_ = nullptr;
};

TEST(SetupKeyTap, EveryQuickEscapeCancelsTheDialog) {
    OwnDisplay own;
    Display* x = own.x();
    ASSERT_NE(x, nullptr) << "Xvfb did not start";
    const KeyCode escape = XKeysymToKeycode(x, XK_Escape);
    HostSandbox box;
    for (int tap = 0; tap < 4; ++tap) {
        pid_t child = box.Start({"setup", "blobs"});
        Window dialog = FocusedDialog(x);
        if (!dialog) kill(child, SIGKILL);
        ASSERT_NE(dialog, 0u) << "no dialog appeared\n" << box.Finish(child).err;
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
}

// Presses and releases the key at once, Alt held around it when asked. The presses and Alt's
// release come a millisecond after what went before: with no time between, SDL's X11 driver went
// on taking Alt as held after its release (so the text typed next was taken for mnemonics),
// which a person's fingers, never that quick, do not meet.
void Tap(Display* x, KeySym key, bool alt = false) {
    const KeyCode altKey = XKeysymToKeycode(x, XK_Alt_L), code = XKeysymToKeycode(x, key);
    if (alt) XTestFakeKeyEvent(x, altKey, True, 1);
    XTestFakeKeyEvent(x, code, True, 1);
    XTestFakeKeyEvent(x, code, False, 0);
    if (alt) XTestFakeKeyEvent(x, altKey, False, 1);
}

TEST(SetupKeyTap, ABurstOfKeysAndClicksActsWhole) {
    OwnDisplay own;
    Display* x = own.x();
    ASSERT_NE(x, nullptr) << "Xvfb did not start";
    HostSandbox box;
    const std::vector<uint8_t> before = DefaultRecord(box, "ambrel", "Ambrel (DIVE)");
    ASSERT_GT(before.size(), 68u);
    pid_t child = box.Start({"setup", "ambrel"});
    Window dialog = FocusedDialog(x);
    if (!dialog) kill(child, SIGKILL);
    ASSERT_NE(dialog, 0u) << "no dialog appeared\n" << box.Finish(child).err;
    // The lower-CPU-load and framed-window check boxes by their mnemonics, the middle slider two
    // steps right by the keyboard, the point count typed anew.
    Tap(x, XK_l, true);
    Tap(x, XK_w, true);
    Tap(x, XK_d, true);
    Tap(x, XK_Right);
    Tap(x, XK_Right);
    Tap(x, XK_n, true);
    Tap(x, XK_End);
    Tap(x, XK_BackSpace);
    Tap(x, XK_7);
    // Three clicks on the middle slider's shaft right of its arm, each a step: the slider lies at
    // 13, 83 dialog units from the bottom left, 162 x 14 of them (7 x 13 pixels a character).
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(x, dialog, &a));
    const int sliderRight = (13 + 162) * 7 / 4,
              sliderMiddle = a.height - 83 * 13 / 8 - 14 * 13 / 16;
    int rootX, rootY;
    Window ignored;
    XTranslateCoordinates(x, dialog, DefaultRootWindow(x), sliderRight - 6, sliderMiddle, &rootX,
                          &rootY, &ignored);
    XTestFakeMotionEvent(x, -1, rootX, rootY, 0);
    for (int click = 0; click < 3; ++click) {
        XTestFakeButtonEvent(x, 1, True, 0);
        XTestFakeButtonEvent(x, 1, False, 0);
    }
    Tap(x, XK_o, true);
    XFlush(x);
    Outcome outcome = FinishWithin(box, child, std::chrono::seconds(10));
    ASSERT_EQ(outcome.status, 0) << "the dialog did not end\n" << outcome.err;
    ASSERT_FALSE(Lines(outcome.out).empty()) << outcome.err;
    EXPECT_EQ(Lines(outcome.out).back(), "1") << outcome.out << outcome.err;
    std::vector<uint8_t> r = StoredRecord(box, "Ambrel (DIVE)").value();
    EXPECT_EQ(Word(r, 64), 1u);           // lowerCpuLoad by Alt+L
    EXPECT_EQ(Word(r, 68), 1u);           // framedWindow by Alt+W
    EXPECT_EQ(r[61], 7);                  // the point count
    EXPECT_EQ(r[60], before[60] + 2 + 3); // middlePosition: two arrow keys, three clicks
}

} // namespace
} // namespace somnara_test
