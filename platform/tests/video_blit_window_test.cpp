// A blitter set up once follows the windows: each blit goes to the showing window at the
// blitter's screen rectangle as the windows stand at that blit (moved away, covered by a new
// window, hidden, shown again), not to the window that stood there when it was set up.
#include <gtest/gtest.h>

#include "os2/win.h"
#include "somnara/display.h"
#include "video_support.h"

using namespace video_test;

namespace {

constexpr LONG kDesktopWidth = 64, kDesktopHeight = 48;
constexpr LONG kWindowWidth = 32, kWindowHeight = 24;

MRESULT APIENTRY QuietProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

HWND WindowAt(LONG x) {
    return WinCreateWindow(HWND_DESKTOP, "Quiet", "", WS_VISIBLE, x, 0, kWindowWidth, kWindowHeight,
                           HWND_DESKTOP, HWND_TOP, 0, nullptr, nullptr);
}

// The desktop's colour at (x, row) in a window's area, rows counted from the top.
uint32_t ShownAt(LONG x, LONG row) {
    int w = 0, h = 0;
    const std::vector<uint32_t> pixels = somnara::platform::DesktopPixels(&w, &h);
    return pixels[size_t(row) * w + x] & 0xFFFFFF;
}

TEST(BlitWindow, EachBlitGoesToTheWindowShowingAtItsRectangleNow) {
    somnara::platform::ConfigureDisplay(
        {.headless = true, .width = kDesktopWidth, .height = kDesktopHeight, .unpaced = true});
    HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "Quiet", QuietProc, 0, 0);
    const HWND first = WindowAt(0);
    DiveImage dive(4, 4);
    dive.Put(std::vector<BYTE>(16, 1));
    std::vector<RECTL> visible{{0, 0, kWindowWidth, kWindowHeight}};
    SETUP_BLITTER setup = Blitter(4, 4, kWindowWidth, kWindowHeight, visible);
    ASSERT_EQ(DiveSetupBlitter(dive.instance, &setup), DIVE_SUCCESS);
    HWND second = 0;

    // Each step changes the windows, then blits in a colour of its own.
    struct Step {
        const char* what;
        void (*change)(HWND first, HWND& second);
        uint32_t atBlitter, atFirstMoved; // the colours then at (5, 40) and at (37, 40)
    };
    const uint32_t black = 0, firstColour = 0x102030;
    const Step steps[] = {
        {"as set up", [](HWND, HWND&) {}, 0x102030, black},
        {"first moved away",
         [](HWND f, HWND&) { WinSetWindowPos(f, 0, kWindowWidth, 0, 0, 0, SWP_MOVE); }, black,
         firstColour},
        {"a second window there", [](HWND, HWND& s) { s = WindowAt(0); }, 0x405060, firstColour},
        {"the second hidden", [](HWND, HWND& s) { WinShowWindow(s, FALSE); }, black, firstColour},
        {"the second shown again", [](HWND, HWND& s) { WinShowWindow(s, TRUE); }, 0x8090A0,
         firstColour},
    };
    for (const Step& step : steps) {
        step.change(first, second);
        const uint32_t colour = step.atBlitter == black ? 0xFFFFFF : step.atBlitter;
        dive.SetPalette({RGB2{BYTE(colour), BYTE(colour >> 8), BYTE(colour >> 16), 0}}, 1);
        ASSERT_EQ(DiveBlitImage(dive.instance, dive.buffer, DIVE_BUFFER_SCREEN), DIVE_SUCCESS);
        EXPECT_EQ(ShownAt(5, 40), step.atBlitter) << step.what;
        EXPECT_EQ(ShownAt(37, 40), step.atFirstMoved) << step.what;
    }
    WinDestroyWindow(second);
    WinDestroyWindow(first);
}

} // namespace
