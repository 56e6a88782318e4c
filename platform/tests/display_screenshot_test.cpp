// The off-screen desktop: its configured size and depth, and the desktop screenshot, which
// composites this process's windows in z-order over black and writes them as an RGB PNG.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "os2/dive.h"
#include "os2/win.h"
#include "png_pixels.h"
#include "somnara/display.h"

namespace {

// Checks a small headless desktop through the window calls a program would make and through the
// PNG it saves. The global environment configures the display before the first test, because the
// settings are refused once the display has started. The fixture then gives each test its own
// anchor block, queue and window class, while the desktop itself is shared by the whole process.
// Pixels are compared exactly, by reading the PNG back and working out the expected colour of each
// position from the window rectangles.
constexpr int kWidth = 64, kHeight = 48;

// Paints the whole window in the colour index kept in its QWL_USER word.
MRESULT APIENTRY ColourProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    HPS ps = WinBeginPaint(hwnd, 0, nullptr);
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    // Window stores the index as a ULONG; the cast back to LONG restores negative indexes such as
    // CLR_WHITE.
    WinFillRect(ps, &r, (LONG)WinQueryWindowULong(hwnd, QWL_USER));
    WinEndPaint(ps);
    return nullptr;
}

class Environment : public ::testing::Environment {
  public:
    void SetUp() override {
        somnara::platform::DisplayOptions o;
        o.headless = true;
        o.width = kWidth;
        o.height = kHeight;
        o.depth = 16;
        ASSERT_TRUE(somnara::platform::ConfigureDisplay(o));
    }
};
// The initialiser does the registering, during static initialisation and so ahead of
// RUN_ALL_TESTS. Googletest owns the object and deletes it.
const auto* environment = ::testing::AddGlobalTestEnvironment(new Environment);

class Desktop : public ::testing::Test {
  protected:
    void SetUp() override {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "Colour", ColourProc, 0, 0);
        std::string pattern =
            (std::filesystem::temp_directory_path() / "somnara-screenshot-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        std::error_code error;
        if (!folder.empty()) std::filesystem::remove_all(folder, error);
    }
    HWND Window(LONG x, LONG y, LONG cx, LONG cy, LONG colour) {
        HWND w = WinCreateWindow(HWND_DESKTOP, "Colour", nullptr, 0, x, y, cx, cy, HWND_DESKTOP,
                                 HWND_TOP, 0, nullptr, nullptr);
        WinSetWindowULong(w, QWL_USER, (ULONG)colour);
        WinShowWindow(w, TRUE);
        return w;
    }
    HAB hab = 0;
    HMQ hmq = 0;
    std::filesystem::path folder; // the test's own, for the files it writes
};

TEST_F(Desktop, TheConfiguredSizeAndDepthHoldAndCannotChangeOnceStarted) {
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), kWidth);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), kHeight);
    EXPECT_TRUE(somnara::platform::DisplayIsOffscreen());
    // The video library reads the depth from the desktop.
    DIVE_CAPS caps{};
    BYTE formats[120];
    caps.ulStructLen = sizeof caps;
    caps.ulFormatLength = sizeof formats;
    caps.pFormatData = formats;
    ASSERT_EQ(DiveQueryCaps(&caps, DIVE_BUFFER_SCREEN), (ULONG)DIVE_SUCCESS);
    EXPECT_EQ(caps.ulDepth, 16u);
    EXPECT_EQ(caps.ulHorizontalResolution, (ULONG)kWidth);
    somnara::platform::DisplayOptions other;
    other.width = 10;
    // The refusal must also leave the old settings in force: the width stays 64, not 10.
    EXPECT_FALSE(somnara::platform::ConfigureDisplay(other));
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), kWidth);
}

TEST_F(Desktop, ScreenshotCompositesWindowsInZOrderOverBlack) {
    // Red at the bottom left, green over part of it and beyond the desktop's right edge, a
    // hidden blue one that must not show, and a window moved below the red one.
    HWND red = Window(0, 0, 20, 10, CLR_RED);
    HWND green = Window(10, 5, 100, 10, CLR_GREEN);
    HWND blue = Window(0, 0, 64, 48, CLR_BLUE);
    WinShowWindow(blue, FALSE);
    HWND white = Window(0, 0, 5, 5, CLR_WHITE);
    WinSetWindowPos(white, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);

    const std::string path = (folder / "desktop-shot.png").string();
    ASSERT_TRUE(somnara::platform::ScreenshotDesktop(path.c_str())); // paints what waits first
    int w = 0, h = 0, type = -1;
    std::vector<uint32_t> px;
    ASSERT_TRUE(somnara_test::ReadPng(path, w, h, type, px));
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    EXPECT_EQ(type, PNG_COLOR_TYPE_RGB);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            int y = h - 1 - row; // desktop y, origin bottom left
            uint32_t expected = 0x000000;
            if (x < 20 && y < 10) expected = 0xFF0000;
            if (x >= 10 && y >= 5 && y < 15) expected = 0x00FF00;
            ASSERT_EQ(px[size_t(row) * w + x], expected) << "x " << x << " y " << y;
        }
    int mw = 0, mh = 0;
    EXPECT_EQ(somnara::platform::DesktopPixels(&mw, &mh), px);
    for (HWND hw : {red, green, blue, white})
        WinDestroyWindow(hw);
}

TEST_F(Desktop, ScreenshotIntoAFolderThatDoesNotExistFailsAndLeavesNothing) {
    const auto dir = folder / "no-such-folder";
    EXPECT_FALSE(somnara::platform::ScreenshotDesktop((dir / "shot.png").string().c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir));
}

} // namespace
