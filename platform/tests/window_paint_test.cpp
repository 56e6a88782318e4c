// Painting: the black framed window with white "Does nothing..." centred both ways, fills, text
// placement and word breaking, checked pixel by pixel on the off-screen desktop.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "os2/win.h"
#include "somnara/display.h"

namespace {

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;

const char* paintText = "Does nothing...";
ULONG paintFlags = DT_CENTER | DT_VCENTER | DT_ERASERECT;
int paints = 0;

// The stub saver's window procedure: the whole client black, the text white and centred.
MRESULT APIENTRY StubProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    ++paints;
    HPS ps = WinBeginPaint(hwnd, 0, nullptr);
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    WinFillRect(ps, &r, CLR_BLACK);
    WinDrawText(ps, -1, paintText, &r, CLR_WHITE, CLR_BLACK, paintFlags);
    WinEndPaint(ps);
    return nullptr;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int row) const { return pixels[size_t(row) * width + x] & 0xFFFFFF; }
};

Picture Shot() {
    Picture p;
    p.pixels = somnara::platform::DesktopPixels(&p.width, &p.height);
    return p;
}

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1; // inclusive, rows from the top
};

// The bounding box of pixels other than `background` inside a part of the picture.
Box Ink(const Picture& p, int x0, int row0, int x1, int row1, uint32_t background) {
    Box b;
    for (int row = row0; row < row1; ++row)
        for (int x = x0; x < x1; ++x)
            if (p.At(x, row) != background) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, row);
                b.bottom = std::max(b.bottom, row);
            }
    return b;
}

class Painting : public ::testing::Test {
  protected:
    void SetUp() override {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "StubSaver", StubProc, 0, 0);
        paintText = "Does nothing...";
        paintFlags = DT_CENTER | DT_VCENTER | DT_ERASERECT;
        paints = 0;
    }
    void TearDown() override {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
    void Pump() { somnara::platform::PumpMessages(0); }
    HAB hab = 0;
    HMQ hmq = 0;
};

TEST_F(Painting, StubWindowIsBlackWithWhiteTextCentredBothWays) {
    // Where the ink of the text starts within its line, from the text drawn at the top left.
    paintFlags = DT_LEFT | DT_TOP | DT_ERASERECT;
    HWND probe = WinCreateWindow(HWND_DESKTOP, "StubSaver", nullptr, WS_VISIBLE, 0, 0, 200, 40,
                                 HWND_DESKTOP, HWND_TOP, 0, nullptr, nullptr);
    Pump();
    Picture p = Shot();
    Box bearing = Ink(p, 0, p.height - 40, 200, p.height, kBlack);
    bearing.top -= p.height - 40;
    bearing.bottom -= p.height - 40;
    ASSERT_GE(bearing.right, 0);
    WinDestroyWindow(probe);

    paintFlags = DT_CENTER | DT_VCENTER | DT_ERASERECT;
    ULONG flags = FCF_NOBYTEALIGN;
    HWND client = 0;
    LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "StubSaver", nullptr,
                                    WS_SYNCPAINT, 0, 0, &client);
    WinSetWindowPos(frame, HWND_TOP, 0, 0, cx, cy, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_DEACTIVATE);
    Pump();
    EXPECT_GE(paints, 1);

    p = Shot();
    ASSERT_EQ(p.width, cx);
    ASSERT_EQ(p.height, cy);
    Box ink = Ink(p, 0, 0, p.width, p.height, kBlack);
    ASSERT_GE(ink.right, 0) << "no text drawn";
    // The text box (15 characters of 7 pixels, one 14-pixel line) sits in the middle, and the ink
    // in it exactly as in the top-left drawing.
    const int boxWidth = 15 * 7, lineHeight = 14;
    EXPECT_EQ(ink.left, (cx - boxWidth) / 2 + bearing.left);
    EXPECT_EQ(ink.right, (cx - boxWidth) / 2 + bearing.right);
    EXPECT_EQ(ink.top, (cy - lineHeight) / 2 + bearing.top);
    EXPECT_EQ(ink.bottom, (cy - lineHeight) / 2 + bearing.bottom);
    // Every pixel is black or white: nothing else was painted.
    for (uint32_t px : p.pixels)
        ASSERT_TRUE((px & 0xFFFFFF) == kBlack || (px & 0xFFFFFF) == kWhite);
    WinDestroyWindow(frame);
}

// A plain window of the given size at (x, y) painted by StubProc.
HWND PaintedWindow(LONG x, LONG y, LONG cx, LONG cy) {
    return WinCreateWindow(HWND_DESKTOP, "StubSaver", nullptr, WS_VISIBLE, x, y, cx, cy,
                           HWND_DESKTOP, HWND_TOP, 0, nullptr, nullptr);
}

TEST_F(Painting, AlignmentFlagsPlaceTheSameInk) {
    // The same text drawn with each alignment: the ink keeps its shape and moves as asked.
    struct Case {
        ULONG flags;
        const char* name;
    } cases[] = {{DT_LEFT | DT_TOP, "left top"},
                 {DT_CENTER | DT_VCENTER, "centre"},
                 {DT_RIGHT | DT_BOTTOM, "right bottom"}};
    const LONG w = 200, h = 60;
    std::vector<Box> boxes;
    for (auto& c : cases) {
        paintFlags = c.flags | DT_ERASERECT;
        HWND win = PaintedWindow(0, 0, w, h);
        Pump();
        Picture p = Shot();
        // The window's top-left pixel is at desktop row height - h.
        Box b = Ink(p, 0, p.height - h, w, p.height, kBlack);
        ASSERT_GE(b.right, 0) << c.name;
        b.top -= p.height - h;
        b.bottom -= p.height - h;
        boxes.push_back(b);
        WinDestroyWindow(win);
    }
    const Box &left = boxes[0], &centre = boxes[1], &right = boxes[2];
    int width = left.right - left.left, height = left.bottom - left.top;
    for (const Box& b : boxes) {
        EXPECT_EQ(b.right - b.left, width);
        EXPECT_EQ(b.bottom - b.top, height);
    }
    // "Does nothing..." is 15 characters of 7 pixels on a 14-pixel line.
    const int boxWidth = 15 * 7, lineHeight = 14;
    EXPECT_LT(left.left, 7);
    EXPECT_LT(left.top, lineHeight);
    EXPECT_EQ(centre.left - left.left, (w - boxWidth) / 2);
    EXPECT_EQ(centre.top - left.top, (h - lineHeight) / 2);
    EXPECT_EQ(right.left - left.left, w - boxWidth);
    EXPECT_EQ(right.top - left.top, h - lineHeight);
}

TEST_F(Painting, WordBreakDrawsTheWordsThatFitAndSaysHowManyCharactersItUsed) {
    HWND win = PaintedWindow(0, 0, 10, 10);
    Pump();
    HPS ps = WinGetPS(win);
    RECTL narrow{0, 0, 7 * 9, 13}; // room for nine characters
    EXPECT_EQ(WinDrawText(ps, -1, "one two three", &narrow, CLR_WHITE, CLR_BLACK, DT_WORDBREAK),
              8); // "one two " : the space that ended the line is used up too
    EXPECT_EQ(WinDrawText(ps, -1, "three", &narrow, CLR_WHITE, CLR_BLACK, DT_WORDBREAK), 5);
    EXPECT_EQ(WinDrawText(ps, 3, "one two", &narrow, CLR_WHITE, CLR_BLACK, 0), 3);
    // A single word longer than the line is cut where it no longer fits.
    EXPECT_EQ(WinDrawText(ps, -1, "abcdefghijkl", &narrow, CLR_WHITE, CLR_BLACK, DT_WORDBREAK), 9);
    WinReleasePS(ps);
    WinDestroyWindow(win);
}

TEST_F(Painting, FillRectCoversExactlyTheRectangleInWindowCoordinates) {
    // A 6x4 window at (10, 20); fill x 1..3, y 1..2 (exclusive right and top) with white.
    HWND win = PaintedWindow(10, 20, 6, 4);
    paintText = "";
    Pump();
    HPS ps = WinGetPS(win);
    RECTL whole{0, 0, 6, 4};
    WinFillRect(ps, &whole, CLR_BLACK);
    RECTL r{1, 1, 3, 3};
    EXPECT_TRUE(WinFillRect(ps, &r, CLR_WHITE));
    EXPECT_FALSE(WinFillRect(ps, &r, 12345)); // no such colour
    WinReleasePS(ps);
    Picture p = Shot();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
            int row = p.height - 1 - (20 + y); // desktop row of window y
            EXPECT_EQ(p.At(10 + x, row), inside ? kWhite : kBlack) << x << "," << y;
        }
    WinDestroyWindow(win);
}

TEST_F(Painting, ShownWindowsGetWmPaintAndHiddenOnesDoNot) {
    HWND win = WinCreateWindow(HWND_DESKTOP, "StubSaver", nullptr, 0, 0, 0, 20, 20, HWND_DESKTOP,
                               HWND_TOP, 0, nullptr, nullptr);
    Pump();
    EXPECT_EQ(paints, 0);
    WinShowWindow(win, TRUE);
    Pump();
    EXPECT_EQ(paints, 1);
    WinInvalidateRect(win, nullptr, FALSE);
    Pump();
    EXPECT_EQ(paints, 2);
    WinDestroyWindow(win);
}

// A 20x20 window with a 5x5 child at (10, 10): a rectangle repaints the windows it overlaps.
TEST_F(Painting, AnInvalidatedRectangleRepaintsTheWindowsItOverlaps) {
    struct Case {
        const char* what;
        RECTL rect;
        int paints;
    };
    const Case cases[] = {
        {"beside the window", {20, 0, 30, 20}, 0},
        {"empty", {5, 5, 5, 5}, 0},
        {"the window, not the child", {0, 0, 10, 10}, 1},
        {"both", {12, 12, 13, 13}, 2},
        {"everything", {-5, -5, 50, 50}, 2},
    };
    HWND win = WinCreateWindow(HWND_DESKTOP, "StubSaver", nullptr, WS_VISIBLE, 0, 0, 20, 20,
                               HWND_DESKTOP, HWND_TOP, 0, nullptr, nullptr);
    WinCreateWindow(win, "StubSaver", nullptr, WS_VISIBLE, 10, 10, 5, 5, win, HWND_TOP, 1, nullptr,
                    nullptr);
    Pump();
    for (const Case& c : cases) {
        paints = 0;
        RECTL rect = c.rect;
        WinInvalidateRect(win, &rect, TRUE);
        Pump();
        EXPECT_EQ(paints, c.paints) << c.what;
    }
    WinDestroyWindow(win);
}

} // namespace
