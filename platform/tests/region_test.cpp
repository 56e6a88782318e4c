// Visible regions: windows of this process stacked over an output window, the order of the
// rectangles, regions of many rectangles read 50 at a time, and the WM_VRNDISABLED /
// WM_VRNENABLED announcements on every change that touches a notified window.
#include <gtest/gtest.h>

#include <vector>

#include "os2/gpi.h"
#include "os2/win.h"
#include "somnara/display.h"

// Found by argument lookup from inside gtest and the standard algorithms: RECTL is global.
inline bool operator==(const RECTL& a, const RECTL& b) {
    return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

inline std::ostream& operator<<(std::ostream& o, const RECTL& r) {
    return o << "{" << r.xLeft << "," << r.yBottom << "," << r.xRight << "," << r.yTop << "}";
}

namespace {

std::vector<ULONG> vrnMessages;

MRESULT APIENTRY OutputProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_VRNDISABLED || msg == WM_VRNENABLED) {
        vrnMessages.push_back(msg);
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class Regions : public ::testing::Test {
  protected:
    void SetUp() override {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "Output", OutputProc, 0, 0);
        output = Window(0, 0, 400, 300);
        vrnMessages.clear();
    }
    void TearDown() override {
        for (HWND w : extra)
            WinDestroyWindow(w);
        WinDestroyWindow(output);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
    HWND Window(LONG x, LONG y, LONG cx, LONG cy, HWND parent = HWND_DESKTOP) {
        return WinCreateWindow(parent, "Output", nullptr, WS_VISIBLE, x, y, cx, cy, HWND_DESKTOP,
                               HWND_TOP, 0, nullptr, nullptr);
    }
    HWND Cover(LONG x, LONG y, LONG cx, LONG cy) {
        HWND w = Window(x, y, cx, cy);
        extra.push_back(w);
        return w;
    }
    // Every rectangle of the output window's visible region, read as the output window does.
    std::vector<RECTL> Visible(HWND hwnd, ULONG count = 100, ULONG start = 0,
                               ULONG* returned = nullptr) {
        HPS ps = WinGetPS(hwnd);
        HRGN rgn = GpiCreateRegion(ps, 0, nullptr);
        EXPECT_NE(WinQueryVisibleRegion(hwnd, rgn), RGN_ERROR);
        std::vector<RECTL> rects(count);
        RGNRECT ctl{start, count, 0, RECTDIR_LFRT_TOPBOT};
        EXPECT_TRUE(GpiQueryRegionRects(ps, rgn, nullptr, &ctl, rects.data()));
        rects.resize(ctl.crcReturned);
        if (returned) *returned = ctl.crcReturned;
        GpiDestroyRegion(ps, rgn);
        WinReleasePS(ps);
        return rects;
    }
    void Pump() { somnara::platform::PumpMessages(0); }

    HAB hab = 0;
    HMQ hmq = 0;
    HWND output = 0;
    std::vector<HWND> extra;
};

TEST_F(Regions, StackedWindowsCutTheRegionIntoOrderedRectangles) {
    struct Case {
        const char* name;
        std::vector<RECTL> covers; // desktop rectangles of windows above the output window
        std::vector<RECTL> expected;
    } cases[] = {
        {"nothing above", {}, {{0, 0, 400, 300}}},
        {"a window in the middle",
         {{100, 100, 200, 200}},
         {{0, 200, 400, 300}, {0, 100, 100, 200}, {200, 100, 400, 200}, {0, 0, 400, 100}}},
        {"two side by side",
         {{50, 100, 100, 150}, {200, 100, 250, 150}},
         {{0, 150, 400, 300},
          {0, 100, 50, 150},
          {100, 100, 200, 150},
          {250, 100, 400, 150},
          {0, 0, 400, 100}}},
        {"overlapping the corner and beyond",
         {{300, 250, 500, 400}},
         {{0, 250, 300, 300}, {0, 0, 400, 250}}},
        {"covering all", {{-10, -10, 1000, 1000}}, {}},
        {"beside, not over", {{500, 0, 600, 100}}, {{0, 0, 400, 300}}},
    };
    for (const Case& c : cases) {
        for (const RECTL& r : c.covers)
            Cover(r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom);
        EXPECT_EQ(Visible(output), c.expected) << c.name;
        for (HWND w : extra)
            WinDestroyWindow(w);
        extra.clear();
    }
}

TEST_F(Regions, WindowsBelowHiddenOnesAndMinimisedOnesDoNotCount) {
    HWND below = Cover(100, 100, 50, 50);
    WinSetWindowPos(below, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
    HWND hidden = Cover(0, 0, 50, 50);
    WinShowWindow(hidden, FALSE);
    EXPECT_EQ(Visible(output), (std::vector<RECTL>{{0, 0, 400, 300}}));

    WinShowWindow(output, FALSE);
    EXPECT_TRUE(Visible(output).empty());
    WinShowWindow(output, TRUE);
    WinSetWindowPos(output, 0, 0, 0, 0, 0, SWP_MINIMIZE);
    EXPECT_TRUE(Visible(output).empty());
}

TEST_F(Regions, ChildOfAFrameIsCutByWindowsAboveTheFrame) {
    HWND frame = Cover(0, 0, 400, 300);
    HWND client = Window(0, 0, 400, 300, frame);
    Cover(0, 0, 100, 300); // above the frame, over the client's left quarter
    EXPECT_EQ(Visible(client), (std::vector<RECTL>{{100, 0, 400, 300}}));
    // Rectangles are in the client's own coordinates.
    WinSetWindowPos(frame, 0, 50, 0, 0, 0, SWP_MOVE);
    EXPECT_EQ(Visible(client), (std::vector<RECTL>{{50, 0, 400, 300}}));
}

TEST_F(Regions, SixtyRectanglesAreReadFiftyAtATime) {
    // 58 small windows in a row over the output window: one band above them, 59 gaps between and
    // beside them... keep it at 60 rectangles: a band above, 58 pieces in the row, a band below.
    const int covers = 57;
    for (int i = 0; i < covers; ++i)
        Cover(3 + i * 7, 100, 4, 10);
    ULONG returned = 0;
    std::vector<RECTL> first = Visible(output, 50, 0, &returned);
    EXPECT_EQ(returned, 50u);
    ASSERT_EQ(first.size(), 50u);
    EXPECT_EQ(first[0], (RECTL{0, 110, 400, 300})); // the band above
    EXPECT_EQ(first[1], (RECTL{0, 100, 3, 110}));   // the row, left to right
    EXPECT_EQ(first[49], (RECTL{3 + 47 * 7 + 4, 100, 3 + 48 * 7, 110}));
    std::vector<RECTL> all = Visible(output, 100);
    ASSERT_EQ(all.size(), 60u);
    EXPECT_EQ(all[59], (RECTL{0, 0, 400, 100})); // the band below
    // Reading on from rectangle 51 (numbered from 1) gives the last ten.
    std::vector<RECTL> rest = Visible(output, 50, 51, &returned);
    EXPECT_EQ(returned, 10u);
    EXPECT_EQ(rest.front(), all[50]);
    for (size_t i = 1; i < all.size(); ++i) {
        // Top to bottom; left to right within a band.
        bool sameBand = all[i].yTop == all[i - 1].yTop;
        EXPECT_TRUE(sameBand ? all[i].xLeft >= all[i - 1].xRight
                             : all[i].yTop <= all[i - 1].yBottom)
            << i;
    }
}

TEST_F(Regions, EveryChangeOverANotifiedWindowIsAnnounced) {
    WinSetVisibleRegionNotify(output, TRUE);
    Pump();
    vrnMessages.clear();
    const std::vector<ULONG> announced{WM_VRNDISABLED, WM_VRNENABLED};
    auto expectAnnounced = [&](const char* what, bool expected) {
        Pump();
        EXPECT_EQ(vrnMessages, expected ? announced : std::vector<ULONG>{}) << what;
        vrnMessages.clear();
    };
    HWND over = Cover(10, 10, 20, 20);
    expectAnnounced("create above", true);
    WinSetWindowPos(over, 0, 30, 30, 0, 0, SWP_MOVE);
    expectAnnounced("move above", true);
    WinSetWindowPos(over, 0, 0, 0, 40, 40, SWP_SIZE);
    expectAnnounced("size above", true);
    WinShowWindow(over, FALSE);
    expectAnnounced("hide above", true);
    WinShowWindow(over, TRUE);
    expectAnnounced("show above", true);
    WinSetWindowPos(over, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
    expectAnnounced("move below", true);
    WinSetWindowPos(over, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    expectAnnounced("back on top", true);
    HWND far = Cover(600, 600, 10, 10);
    expectAnnounced("a window elsewhere", false);
    WinDestroyWindow(far);
    extra.pop_back();
    expectAnnounced("destroyed elsewhere", false);
    WinDestroyWindow(over);
    extra.clear();
    expectAnnounced("destroy above", true);
    WinSetWindowPos(output, 0, 5, 0, 0, 0, SWP_MOVE);
    expectAnnounced("the window itself moves", true);
    WinSetVisibleRegionNotify(output, FALSE);
    Cover(0, 0, 10, 10);
    expectAnnounced("notification off", false);
}

TEST_F(Regions, RegionCallsRejectWhatTheyCannotDo) {
    HPS ps = WinGetPS(output);
    RECTL two[2] = {{0, 0, 10, 10}, {5, 5, 20, 20}};
    HRGN rgn = GpiCreateRegion(ps, 2, two);
    ASSERT_NE(rgn, 0u);
    RECTL bound{};
    RGNRECT ctl{0, 10, 0, RECTDIR_LFRT_TOPBOT};
    RECTL rects[10];
    EXPECT_TRUE(GpiQueryRegionRects(ps, rgn, &bound, &ctl, rects));
    EXPECT_EQ(bound, (RECTL{0, 0, 20, 20}));
    EXPECT_EQ(ctl.crcReturned, 3u); // the union, banded
    ctl.ulDirection = 4;            // another direction
    EXPECT_FALSE(GpiQueryRegionRects(ps, rgn, nullptr, &ctl, rects));
    EXPECT_TRUE(GpiDestroyRegion(ps, rgn));
    EXPECT_FALSE(GpiDestroyRegion(ps, rgn));
    EXPECT_EQ(WinQueryVisibleRegion(output, rgn), RGN_ERROR);
    WinReleasePS(ps);
}

} // namespace
