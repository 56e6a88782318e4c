// Saving on the off-screen desktop with windows of this process stacked over the output window: the
// output window's procedure follows every visible-region change, blits land only in the visible
// rectangles, and of a region of more than 50 rectangles only the first 50 are drawn.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "somnara/display.h"
#include "somnara/video.h"
#include "test_module_definition.h"

namespace somnara::framework {
namespace {

constexpr LONG kScreenWidth = 1024, kScreenHeight = 768;
constexpr uint32_t kUntouched = 0xDEADBEEF;

// Takes the blits into memory; every pixel the blitter draws loses the untouched mark.
class CapturedScreen final : public platform::BlitTarget {
  public:
    CapturedScreen() : pixels_(kScreenWidth * kScreenHeight, kUntouched) {}
    platform::BlitSurface Lock(LONG, LONG, ULONG, ULONG) override {
        mutex_.lock();
        return {pixels_.data(), kScreenWidth, kScreenWidth, kScreenHeight};
    }
    void Present(const platform::BlitSurface&) override {
        ++blits_;
        mutex_.unlock();
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        std::fill(pixels_.begin(), pixels_.end(), kUntouched);
        blits_ = 0;
    }
    int Blits() {
        std::lock_guard lock(mutex_);
        return blits_;
    }
    // Whether the pixel at desktop coordinates (origin bottom left) was drawn.
    bool Drawn(LONG x, LONG y) {
        std::lock_guard lock(mutex_);
        return pixels_[(kScreenHeight - 1 - y) * kScreenWidth + x] != kUntouched;
    }

  private:
    std::mutex mutex_;
    std::vector<uint32_t> pixels_;
    int blits_ = 0;
};

MRESULT APIENTRY CoverProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(window, message, mp1, mp2);
}

// Runs the host thread's messages until the capture has seen a few fresh blits (within 20 s: the
// render thread runs at idle priority, which on a busy machine gets the processor seldom).
void SettleAndCapture(CapturedScreen& screen) {
    platform::PumpMessages(50);
    screen.Clear();
    for (int i = 0; i < 4000 && screen.Blits() < 3; ++i)
        platform::PumpMessages(5);
    ASSERT_GE(screen.Blits(), 3);
}

std::vector<RECTL> VisibleRects(HWND window) {
    const HPS ps = WinGetPS(window);
    const HRGN region = GpiCreateRegion(ps, 0, nullptr);
    WinQueryVisibleRegion(window, region);
    std::vector<RECTL> rects(200);
    RGNRECT control = {0, 200, 0, RECTDIR_LFRT_TOPBOT};
    GpiQueryRegionRects(ps, region, nullptr, &control, rects.data());
    rects.resize(control.crcReturned);
    GpiDestroyRegion(ps, region);
    WinReleasePS(ps);
    return rects;
}

TEST(SavingVisibleRegion, BlitsFollowTheWindowsAboveAndStopAfter50Rectangles) {
    platform::ConfigureDisplay({.headless = true, .width = kScreenWidth, .height = kScreenHeight});
    const HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    CapturedScreen screen;
    platform::SetBlitTarget(&screen);
    PrepareState();
    State().anchorBlock = hab;
    SetResolution(CustomResolution, 64, 48);

    BeginSaving();
    const HWND output = State().outputWindow;
    ASSERT_NE(output, 0u);
    SettleAndCapture(screen);
    EXPECT_TRUE(screen.Drawn(0, 0));
    EXPECT_TRUE(screen.Drawn(kScreenWidth - 1, kScreenHeight - 1));

    // 30 small windows in 30 bands cut the output window's region into more than 60 rectangles.
    WinRegisterClass(hab, "Cover", CoverProc, 0, 0);
    std::vector<HWND> covers;
    for (LONG i = 0; i < 30; ++i)
        covers.push_back(WinCreateWindow(HWND_DESKTOP, "Cover", nullptr, WS_VISIBLE, 100 + 20 * i,
                                         kScreenHeight - 20 - 24 * i, 16, 12, 0, HWND_TOP, 0,
                                         nullptr, nullptr));
    SettleAndCapture(screen);
    const std::vector<RECTL> rects = VisibleRects(output);
    ASSERT_GT(rects.size(), 60u);
    const auto centreDrawn = [&](const RECTL& r) {
        return screen.Drawn((r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2);
    };
    for (size_t i = 0; i < rects.size(); ++i)
        EXPECT_EQ(centreDrawn(rects[i]), i < 50) << "rectangle " << i;
    for (LONG i = 0; i < 30; ++i)
        EXPECT_FALSE(screen.Drawn(100 + 20 * i + 8, kScreenHeight - 20 - 24 * i + 6))
            << "under cover " << i;

    // The covers go: the whole window is drawn again.
    for (HWND cover : covers)
        WinDestroyWindow(cover);
    SettleAndCapture(screen);
    EXPECT_TRUE(screen.Drawn(0, 0));
    EXPECT_TRUE(screen.Drawn(kScreenWidth - 1, 0));
    EXPECT_TRUE(screen.Drawn(108, kScreenHeight - 14));

    EndSaving();
    EXPECT_EQ(State().outputWindow, 0u);
    EXPECT_FALSE(WinIsWindow(hab, output));
    platform::SetBlitTarget(nullptr);
}

} // namespace
} // namespace somnara::framework
