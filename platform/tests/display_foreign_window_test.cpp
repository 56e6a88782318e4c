// The desktop as a window another program made: under an Xvfb of the test's own, the test makes
// an X window as a screen-saver daemon would, hands its id to the display, blits a picture full
// screen and reads it back from the server. The picture fills the window and follows its size; no
// window of ours appears and no input is taken from the window; the window's end and the server's
// end each come back as one line through the desktop-lost handler.
#include <gtest/gtest.h>

#include <signal.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "os2/dive.h"
#include "os2/win.h"
#include "somnara/display.h"
#include "xvfb_server.h"

namespace {

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;
constexpr long kInputMasks = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                             PointerMotionMask | ButtonMotionMask | EnterWindowMask |
                             LeaveWindowMask | FocusChangeMask;

std::mutex lostLock;
std::vector<std::string> lostReasons;

void NoteLost(const char* why) {
    std::lock_guard lk(lostLock);
    lostReasons.emplace_back(why);
}

std::vector<std::string> LostReasons() {
    std::lock_guard lk(lostLock);
    return lostReasons;
}

// A full-screen window that rebuilds its blitter on every visible-region change and shows an
// image whose left half is red and right half blue, scaled to the window.
struct FullScreenPicture {
    static inline bool rebuild = false;

    static MRESULT APIENTRY Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
        if (msg == WM_VRNENABLED) rebuild = true;
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }

    // An image of width x height (left half red, right half blue), scaled to the window.
    explicit FullScreenPicture(ULONG width = 4, ULONG height = 2)
        : imageWidth(width), imageHeight(height) {
        HAB hab = WinInitialize(0);
        WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "Picture", Proc, 0, 0);
        LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
        LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
        hwnd = WinCreateWindow(HWND_DESKTOP, "Picture", "", WS_VISIBLE, 0, 0, cx, cy, 0, HWND_TOP,
                               1, nullptr, nullptr);
        WinSetVisibleRegionNotify(hwnd, TRUE);
        DiveOpen(&dive, FALSE, nullptr);
        DiveAllocImageBuffer(dive, &image, FOURCC_LUT8, width, height, 0, nullptr);
        RGB2 palette[3] = {{0, 0, 0, 0}, {0, 0, 255, 0}, {255, 0, 0, 0}};
        DiveSetSourcePalette(dive, 0, 3, reinterpret_cast<PBYTE>(palette));
        PBYTE pixels;
        ULONG scanLine, lines;
        DiveBeginImageBufferAccess(dive, image, &pixels, &scanLine, &lines);
        for (ULONG y = 0; y < height; ++y)
            for (ULONG x = 0; x < width; ++x)
                pixels[y * scanLine + x] = x < width / 2 ? 1 : 2;
        DiveEndImageBufferAccess(dive, image);
        rebuild = true;
    }

    ~FullScreenPicture() {
        DiveFreeImageBuffer(dive, image);
        DiveClose(dive);
        WinDestroyWindow(hwnd);
    }

    // Takes the window's messages and shows a frame.
    void Frame() {
        somnara::platform::PumpMessages(5);
        if (rebuild) {
            rebuild = false;
            SWP pos;
            WinQueryWindowPos(hwnd, &pos);
            visible = {0, 0, pos.cx, pos.cy};
            SETUP_BLITTER setup{};
            setup.ulStructLen = sizeof setup;
            setup.fccSrcColorFormat = FOURCC_LUT8;
            setup.ulSrcWidth = imageWidth;
            setup.ulSrcHeight = imageHeight;
            setup.ulDstWidth = ULONG(pos.cx);
            setup.ulDstHeight = ULONG(pos.cy);
            setup.lScreenPosX = pos.x;
            setup.lScreenPosY = pos.y;
            setup.ulNumDstRects = 1;
            setup.pVisDstRects = &visible;
            DiveSetupBlitter(dive, &setup);
        }
        DiveBlitImage(dive, image, DIVE_BUFFER_SCREEN);
    }

    // Sets one image pixel to a palette index (0 black, 1 blue, 2 red).
    void SetPixel(ULONG x, ULONG y, BYTE index) {
        PBYTE pixels;
        ULONG scanLine, lines;
        DiveBeginImageBufferAccess(dive, image, &pixels, &scanLine, &lines);
        pixels[y * scanLine + x] = index;
        DiveEndImageBufferAccess(dive, image);
    }

    ULONG imageWidth, imageHeight;
    HWND hwnd = 0;
    HDIVE dive = 0;
    ULONG image = 0;
    RECTL visible{};
};

// The test's own connection reads windows that may be going: a failed read shows as a wrong pixel.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

class ForeignWindow : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", server_.display().c_str(), 1);
        XSetErrorHandler(IgnoreXError);
        x_ = XOpenDisplay(nullptr);
        ASSERT_NE(x_, nullptr);
        window_ = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, 320, 200, 0, 0, 0);
        XMapWindow(x_, window_);
        XSync(x_, False);
        somnara::platform::SetDesktopLostHandler(NoteLost);
    }

    void TearDown() override {
        somnara::platform::ShutdownDisplay();
        if (x_ && serverAlive_) XCloseDisplay(x_);
    }

    void UseWindow(unsigned long id, int maxFps = 0) {
        somnara::platform::DisplayOptions options;
        options.foreignWindow = true;
        options.foreignWindowId = id;
        options.maxFps = maxFps;
        ASSERT_TRUE(somnara::platform::ConfigureDisplay(options));
    }

    uint32_t PixelAt(Window w, int x, int y) {
        XImage* image = XGetImage(x_, w, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0xDEAD;
        uint32_t pixel = uint32_t(XGetPixel(image, 0, 0)) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    }

    // Shows frames until the picture's left edge is red and its right edge blue at both ends of
    // the window's height, or a few seconds passed.
    bool ShowsPicture(FullScreenPicture& picture, Window w, int cx, int cy) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < until) {
            picture.Frame();
            if (PixelAt(w, 0, 0) == kRed && PixelAt(w, 0, cy - 1) == kRed &&
                PixelAt(w, cx - 1, 0) == kBlue && PixelAt(w, cx - 1, cy - 1) == kBlue &&
                PixelAt(w, cx / 2 - 1, cy / 2) == kRed && PixelAt(w, cx / 2, cy / 2) == kBlue)
                return true;
        }
        return false;
    }

    // Pumps until a desktop-lost reason came, or a few seconds passed.
    bool LostReported() {
        for (int i = 0; i < 300 && LostReasons().empty(); ++i)
            somnara::platform::PumpMessages(10);
        return !LostReasons().empty();
    }

    somnara_test::XvfbServer server_{"640x480x24"};
    bool serverAlive_ = true;
    Display* x_ = nullptr;
    Window window_ = 0;
};

TEST_F(ForeignWindow, PictureFillsTheWindowAndFollowsItsSizeWithoutTakingInput) {
    UseWindow(window_);
    EXPECT_EQ(somnara::platform::DisplayProblem(), "");
    EXPECT_FALSE(somnara::platform::DisplayIsOffscreen());
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 320);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 200);
    FullScreenPicture picture;
    EXPECT_TRUE(ShowsPicture(picture, window_, 320, 200));

    Window root, parent, *children = nullptr;
    unsigned count = 0;
    XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count);
    XFree(children);
    EXPECT_EQ(count, 1u) << "a window of ours was made";
    XWindowAttributes attributes;
    XGetWindowAttributes(x_, window_, &attributes);
    long ours = attributes.all_event_masks & ~attributes.your_event_mask;
    EXPECT_TRUE(ours & StructureNotifyMask);
    EXPECT_EQ(ours & kInputMasks, 0) << std::hex << ours;

    XResizeWindow(x_, window_, 400, 300);
    XSync(x_, False);
    auto resized = std::chrono::steady_clock::now();
    while (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) != 400 &&
           std::chrono::steady_clock::now() - resized < std::chrono::seconds(3))
        picture.Frame();
    EXPECT_LT(std::chrono::steady_clock::now() - resized, std::chrono::seconds(1));
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 300);
    EXPECT_TRUE(ShowsPicture(picture, window_, 400, 300));
    EXPECT_TRUE(LostReasons().empty());
}

// A frame that changes in a few places sends only those places: the window must still hold
// exactly the desktop's picture after every frame.
TEST_F(ForeignWindow, FramesChangedInPlacesLeaveTheWindowAsTheDesktop) {
    UseWindow(window_);
    FullScreenPicture picture(64, 40); // 5x scaled to 320x200
    ASSERT_TRUE(ShowsPicture(picture, window_, 320, 200));
    uint32_t random = 12345;
    for (int frame = 0; frame < 12; ++frame) {
        for (int dot = 0; dot < 3; ++dot) {
            random = random * 1103515245 + 12345;
            picture.SetPixel((random >> 8) % 64, (random >> 16) % 40, BYTE((random >> 4) % 3));
        }
        bool same = false;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!same && std::chrono::steady_clock::now() < until) {
            picture.Frame();
            int width = 0, height = 0;
            const std::vector<uint32_t> desktop = somnara::platform::DesktopPixels(&width, &height);
            XImage* shown = XGetImage(x_, window_, 0, 0, 320, 200, AllPlanes, ZPixmap);
            ASSERT_NE(shown, nullptr);
            same = width == 320 && height == 200;
            for (int y = 0; same && y < 200; ++y)
                for (int x = 0; same && x < 320; ++x)
                    same = (uint32_t(XGetPixel(shown, x, y)) & 0xFFFFFF) ==
                           (desktop[size_t(y) * 320 + x] & 0xFFFFFF);
            XDestroyImage(shown);
        }
        EXPECT_TRUE(same) << "frame " << frame;
    }
}

// Frames that change a few image pixels each, shown through the two images the server reads in
// turn: after each frame the window holds exactly the image scaled (at a whole ratio and at
// another), every change of this frame and of the frames before included.
TEST_F(ForeignWindow, EveryChangeReachesTheWindowThroughBothImages) {
    UseWindow(window_);
    const uint32_t colours[3] = {0x000000, kRed, kBlue}; // the picture's palette
    struct Size {
        ULONG width, height;
    };
    for (const Size size : {Size{64, 40}, Size{90, 70}}) {
        FullScreenPicture picture(size.width, size.height); // scaled to 320x200
        ASSERT_TRUE(ShowsPicture(picture, window_, 320, 200));
        std::vector<BYTE> image(size.width * size.height);
        for (ULONG y = 0; y < size.height; ++y)
            for (ULONG x = 0; x < size.width; ++x)
                image[y * size.width + x] = x < size.width / 2 ? 1 : 2;
        uint32_t random = 777;
        for (int frame = 0; frame < 16; ++frame) {
            for (int dot = 0; dot < 2; ++dot) {
                random = random * 1103515245 + 12345;
                const ULONG x = (random >> 8) % size.width, y = (random >> 16) % size.height;
                image[y * size.width + x] = BYTE((random >> 4) % 3);
                picture.SetPixel(x, y, image[y * size.width + x]);
            }
            picture.Frame();
            picture.Frame(); // the first frame is surely put once the second was handed over
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            XImage* shown = XGetImage(x_, window_, 0, 0, 320, 200, AllPlanes, ZPixmap);
            ASSERT_NE(shown, nullptr);
            int wrong = 0;
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 320; ++x)
                    wrong +=
                        (uint32_t(XGetPixel(shown, x, y)) & 0xFFFFFF) !=
                        colours[image[(y * size.height / 200) * size.width + x * size.width / 320]];
            XDestroyImage(shown);
            EXPECT_EQ(wrong, 0) << size.width << "x" << size.height << ", frame " << frame;
        }
    }
}

// How often the display thread was switched out (slept or was preempted; with sleepsOnly, slept)
// so far; -1 when it is not found.
long DisplayThreadSwitches(bool sleepsOnly = false) {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (!std::getline(comm, name) || name != "somnara-display") continue;
        std::ifstream status(task.path() / "status");
        long switches = 0;
        for (std::string line; std::getline(status, line);)
            if (sleepsOnly ? line.rfind("voluntary_ctxt_switches:", 0) == 0
                           : line.find("ctxt_switches:") != std::string::npos)
                switches += std::stol(line.substr(line.find(':') + 1));
        return switches;
    }
    return -1;
}

// With nothing to show the display thread sleeps until something wakes it: no timeout brings it
// round (a loop that looked every few milliseconds would be switched hundreds of times a second).
TEST_F(ForeignWindow, TheDisplayThreadSleepsWhileNothingIsShown) {
    UseWindow(window_);
    FullScreenPicture picture;
    ASSERT_TRUE(ShowsPicture(picture, window_, 320, 200));
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the last frame shown
    const long before = DisplayThreadSwitches();
    ASSERT_GE(before, 0);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_LT(DisplayThreadSwitches() - before, 20);
}

// While frames come, the display thread sleeps once a frame, until it is due: the server's word
// that it read the frame before and the blitter's next frame wait for that wake-up.
TEST_F(ForeignWindow, TheDisplayThreadSleepsOnceAFrameWhileFramesCome) {
    UseWindow(window_, 30);
    FullScreenPicture picture;
    ASSERT_TRUE(ShowsPicture(picture, window_, 320, 200));
    const long before = DisplayThreadSwitches(true);
    ASSERT_GE(before, 0);
    const int frames = 30;
    for (int frame = 0; frame < frames; ++frame) {
        picture.SetPixel(0, 0, BYTE(1 + frame % 2)); // each frame puts a change
        picture.Frame();
    }
    EXPECT_LT(DisplayThreadSwitches(true) - before, frames * 3 / 2);
}

// A cap below the refresh holds a render loop that never sleeps to it (the programs' -max-fps).
TEST_F(ForeignWindow, ARateCapPacesTheBlits) {
    UseWindow(window_, 10);
    FullScreenPicture picture;
    ASSERT_TRUE(ShowsPicture(picture, window_, 320, 200));
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
        picture.Frame();
        ++frames;
    }
    EXPECT_GE(frames, 10);
    EXPECT_LE(frames, 26); // 20 at the cap, with margin
}

TEST_F(ForeignWindow, NoIdMeansTheRootWindow) {
    UseWindow(0);
    EXPECT_EQ(somnara::platform::DisplayProblem(), "");
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 640);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 480);
    XUnmapWindow(x_, window_); // the test's window would hide part of the root
    XSync(x_, False);
    FullScreenPicture picture;
    EXPECT_TRUE(ShowsPicture(picture, DefaultRootWindow(x_), 640, 480));
}

TEST_F(ForeignWindow, AMissingWindowIsAProblem) {
    Window gone = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(x_, gone);
    XSync(x_, False);
    UseWindow(gone);
    std::string problem = somnara::platform::DisplayProblem();
    EXPECT_NE(problem.find("there is no X window"), std::string::npos) << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos);
    EXPECT_TRUE(somnara::platform::DisplayIsOffscreen());
}

TEST_F(ForeignWindow, TheWindowsEndIsOneLine) {
    UseWindow(window_);
    FullScreenPicture picture;
    ASSERT_TRUE(ShowsPicture(picture, window_, 320, 200));
    testing::internal::CaptureStderr();
    XDestroyWindow(x_, window_);
    XSync(x_, False);
    ASSERT_TRUE(LostReported());
    for (int i = 0; i < 20; ++i)
        picture.Frame(); // blits after the end neither hang nor crash
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "Xlib's own error text";
    auto reasons = LostReasons();
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_NE(reasons[0].find("destroyed"), std::string::npos) << reasons[0];
    EXPECT_EQ(reasons[0].find('\n'), std::string::npos);
}

// At a low frame rate the window's end is seen at once, not with the next frame.
TEST_F(ForeignWindow, TheWindowsEndIsSeenAtOnceAtALowRate) {
    UseWindow(window_, 1);
    FullScreenPicture picture;
    // Just after a frame was shown: the next is due in a second.
    ASSERT_TRUE(ShowsPicture(picture, window_, 320, 200));
    const auto destroyed = std::chrono::steady_clock::now();
    XDestroyWindow(x_, window_);
    XSync(x_, False);
    ASSERT_TRUE(LostReported());
    EXPECT_LT(std::chrono::steady_clock::now() - destroyed, std::chrono::milliseconds(250));
}

TEST_F(ForeignWindow, TheServersEndIsOneLine) {
    UseWindow(window_);
    FullScreenPicture picture;
    ASSERT_TRUE(ShowsPicture(picture, window_, 320, 200));
    testing::internal::CaptureStderr();
    server_.Kill(SIGKILL);
    serverAlive_ = false; // the test's own connection is dead too: it is left alone
    for (int i = 0; i < 300 && LostReasons().empty(); ++i)
        picture.Frame();
    for (int i = 0; i < 20; ++i)
        picture.Frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "Xlib's own error text";
    auto reasons = LostReasons();
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_NE(reasons[0].find("lost"), std::string::npos) << reasons[0];
    EXPECT_EQ(reasons[0].find('\n'), std::string::npos);
}

} // namespace
