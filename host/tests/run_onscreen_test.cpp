// `somnara run` on a real display: on an Xvfb of its own (skipped where it is missing) the gradient
// test module saves borderless and framed with no time limit, and a key pressed through the X
// server's test extension ends it; its screenshot shows the gradient over the whole screen.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <thread>
#include <X11/Xlib.h>

#include "../../platform/tests/xvfb_server.h"
#include "saving_harness.h"

namespace somnara::testing {
namespace {

constexpr const char* kChildMode = "SOMNARA_RUN_ONSCREEN_CHILD";

// The few X calls the child needs, loaded at run time so that the build needs no X libraries.
struct X11 {
    void* xlib = dlopen("libX11.so.6", RTLD_NOW);
    void* xtest = dlopen("libXtst.so.6", RTLD_NOW);
    Display* (*OpenDisplay)(const char*) = nullptr;
    int (*CloseDisplay)(Display*) = nullptr;
    Window (*DefaultRootWindow)(Display*) = nullptr;
    Status (*QueryTree)(Display*, Window, Window*, Window*, Window**, unsigned*) = nullptr;
    Status (*GetWindowAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
    int (*Free)(void*) = nullptr;
    KeyCode (*KeysymToKeycode)(Display*, KeySym) = nullptr;
    int (*Flush)(Display*) = nullptr;
    int (*FakeKeyEvent)(Display*, unsigned, Bool, unsigned long) = nullptr;
    XImage* (*GetImage)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long,
                        int) = nullptr;

    X11() {
        if (!xlib || !xtest) return;
        Load(xlib, OpenDisplay, "XOpenDisplay");
        Load(xlib, CloseDisplay, "XCloseDisplay");
        Load(xlib, DefaultRootWindow, "XDefaultRootWindow");
        Load(xlib, QueryTree, "XQueryTree");
        Load(xlib, GetWindowAttributes, "XGetWindowAttributes");
        Load(xlib, Free, "XFree");
        Load(xlib, KeysymToKeycode, "XKeysymToKeycode");
        Load(xlib, Flush, "XFlush");
        Load(xtest, FakeKeyEvent, "XTestFakeKeyEvent");
        Load(xlib, GetImage, "XGetImage");
    }
    bool ok() const {
        return FakeKeyEvent && OpenDisplay && QueryTree && GetWindowAttributes && GetImage;
    }

    template <typename F> static void Load(void* library, F& function, const char* name) {
        function = reinterpret_cast<F>(dlsym(library, name));
    }

    // Whether a viewable top-level window covers the whole screen.
    bool ScreenCovered(Display* display, int width, int height) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!QueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
            return false;
        bool covered = false;
        for (unsigned i = 0; i < count && !covered; ++i) {
            XWindowAttributes attributes{};
            if (GetWindowAttributes(display, children[i], &attributes))
                covered = attributes.map_state == IsViewable && attributes.x <= 0 &&
                          attributes.y <= 0 && attributes.width >= width &&
                          attributes.height >= height;
        }
        if (children) Free(children);
        return covered;
    }

    // Whether the screen's top-left pixel shows anything but black: the saver has drawn.
    bool TopLeftLit(Display* display) {
        XImage* image = GetImage(display, DefaultRootWindow(display), 0, 0, 1, 1, ~0ul, ZPixmap);
        if (!image) return false;
        const bool lit = (image->f.get_pixel(image, 0, 0) & 0xFFFFFF) != 0;
        image->f.destroy_image(image);
        return lit;
    }
};

// In the child, on the parent's Xvfb: one run per window kind, ended by a key.
void RunUntilKeyPressed(uint32_t framed) {
    X11 x;
    if (!x.ok()) GTEST_SKIP() << "the X test extension library is not installed";
    Display* display = x.OpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    TempFolder folder;
    const fs::path profile = WriteGradientProfile(folder.path(), {.framedWindow = framed});
    const Spawned somnara = SpawnSomnara(
        {"--profile", profile.string(), "run", kGradientModule, "--screenshot", "s.png"},
        folder.path());
    // Once the saver covers the screen and has drawn there (an idle-priority render thread may
    // take a while on a busy machine), press a key.
    for (int i = 0; i < 400 && !(x.ScreenCovered(display, 800, 600) && x.TopLeftLit(display)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const KeyCode space = x.KeysymToKeycode(display, 0x20);
    x.FakeKeyEvent(display, space, True, 0);
    x.FakeKeyEvent(display, space, False, 0);
    x.Flush(display);
    // Without a time limit only the key can have ended it (the harness kills it after 60 s).
    const Outcome outcome = Collect(somnara, 60);
    x.CloseDisplay(display);
    ASSERT_TRUE(outcome.exited) << "killed: the key did not end the run";
    ExpectGradientRunOnTheWholeScreen(outcome, folder / "s.png", 800, 600);
}

TEST(RunOnScreen, ChildBorderless) {
    if (!std::getenv(kChildMode)) GTEST_SKIP() << "runs on the parent's Xvfb only";
    RunUntilKeyPressed(0);
}

TEST(RunOnScreen, ChildFramed) {
    if (!std::getenv(kChildMode)) GTEST_SKIP() << "runs on the parent's Xvfb only";
    RunUntilKeyPressed(1);
}

TEST(RunOnScreen, KeyEndsTheGradientBorderlessAndFramed) {
    if (std::getenv(kChildMode)) GTEST_SKIP() << "the parent's case";
    if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
    somnara_test::XvfbServer server("800x600x24");
    ASSERT_TRUE(server.running()) << "Xvfb did not start";
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string command = std::string("env -u SDL_VIDEODRIVER -u SOMNARA_HEADLESS ") +
                                kChildMode + "=1 DISPLAY=" + server.display() + " '" + self +
                                "' --gtest_filter='RunOnScreen.Child*' > onscreen.log 2>&1";
    TempFolder folder;
    const std::string inFolder = "cd '" + folder.path().string() + "' && " + command;
    const int status = std::system(inFolder.c_str());
    const std::string log = ReadFile(folder / "onscreen.log");
    EXPECT_EQ(status, 0) << log;
    EXPECT_EQ(log.find("SKIPPED"), std::string::npos) << log;
}

} // namespace
} // namespace somnara::testing
