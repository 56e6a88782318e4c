// The output window's procedure: the blitter rebuilt from the visible region, and its failure
// paths, against a recording stand-in for the platform.
#include <gtest/gtest.h>

#include "../src/output_window.h"
#include "fake_platform.h"
#include "test_module_definition.h"

namespace somnara::framework {
namespace {

using Calls = std::vector<std::string>;
constexpr HWND kWindow = 0x100;

class OutputWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        fake::Reset();
        PrepareState();
        // No start is run here, so the values the procedure takes from the module state are set by
        // hand. The image size differs from the window size used below, so a mix-up of the two
        // would show.
        State().diveInstance = 0x51;
        State().imageWidth = 320;
        State().imageHeight = 200;
    }
    // Calls the procedure directly, without a real window or message queue, so the recorded calls
    // are the ones this message caused.
    MRESULT Send(ULONG message) { return OutputWindowProc(kWindow, message, MPVOID, MPVOID); }
};

TEST_F(OutputWindow, VisibleRegionRebuildsTheBlitterFromAtMost50Rectangles) {
    fake::Answer().visibleRects = 60; // windows above it cut it into 60 pieces
    // The structure has height before width and y before x: the window is 900 wide and 700 high,
    // at (40, 30) in its parent.
    fake::Answer().windowPos = {0, 700, 900, 30, 40, 0, kWindow};
    fake::Answer().mapOffset = {5, 6}; // the parent's corner on the desktop
    EXPECT_EQ(LONGFROMMR(Send(WM_VRNENABLED)), 0);
    // The region needs the presentation space, so it is destroyed before the space is released.
    // Both outlive the blitter setup. The rectangles are asked for once with room for 50, so the
    // other 10 are not fetched.
    const Calls expected = {
        "WinGetPS(0x100)",
        "GpiCreateRegion(0x300, 0, null)",
        "WinQueryVisibleRegion(0x100, 0x400)",
        "GpiQueryRegionRects(0x300, 0x400, null, {0, 50, 1})",
        "WinQueryWindowPos(0x100)",
        "WinQueryWindow(0x100, 5)",
        "WinMapWindowPoints(0x500, 1, (40, 30), 1)",
        "DiveSetupBlitter(0x51, setup)",
        "GpiDestroyRegion(0x300, 0x400)",
        "WinReleasePS(0x300)",
    };
    EXPECT_EQ(fake::Calls(), expected);

    const SETUP_BLITTER& setup = fake::Answer().lastSetup;
    EXPECT_EQ(setup.ulStructLen, sizeof(SETUP_BLITTER));
    EXPECT_EQ(setup.fInvert, 0u);
    EXPECT_EQ(setup.fccSrcColorFormat, mmioFOURCC('L', 'U', 'T', '8'));
    EXPECT_EQ(setup.ulSrcWidth, 320u);
    EXPECT_EQ(setup.ulSrcHeight, 200u);
    EXPECT_EQ(setup.ulSrcPosX, 0u);
    EXPECT_EQ(setup.ulSrcPosY, 0u);
    EXPECT_EQ(setup.ulDitherType, 1u);
    EXPECT_EQ(setup.fccDstColorFormat, 0u);
    // The destination is the window's size, not the image's, so the 320 by 200 image is stretched
    // to 900 by 700.
    EXPECT_EQ(setup.ulDstWidth, 900u);
    EXPECT_EQ(setup.ulDstHeight, 700u);
    EXPECT_EQ(setup.lDstPosX, 0);
    EXPECT_EQ(setup.lDstPosY, 0);
    // The window's place in its parent plus the parent's corner: 40 + 5 = 45 across and 30 + 6 =
    // 36 up.
    EXPECT_EQ(setup.lScreenPosX, 45);
    EXPECT_EQ(setup.lScreenPosY, 36);
    // A wrong count ends the test here, before the loop below indexes the rectangles up to 49.
    ASSERT_EQ(setup.ulNumDstRects, 50u);
    const std::vector<RECTL>& rects = fake::Answer().lastRects;
    for (LONG i = 0; i < 50; ++i) {
        EXPECT_EQ(rects[i].xLeft, i * 10);
        EXPECT_EQ(rects[i].xRight, i * 10 + 5);
    }
}

TEST_F(OutputWindow, FewRectanglesAreAllUsed) {
    fake::Answer().visibleRects = 3;
    Send(WM_VRNENABLED);
    EXPECT_EQ(fake::Answer().lastSetup.ulNumDstRects, 3u);
}

TEST_F(OutputWindow, FailuresLeaveOrSwitchOffTheBlitter) {
    struct Case {
        const char* what;
        void (*arrange)();
        Calls expected;
    };
    // What is released matches what was obtained: nothing without a space, only the space without
    // a region. These two leave the blitter as it was; a failed rectangle query switches it off
    // with a null setup.
    const Case cases[] = {
        {"no presentation space", [] { fake::Answer().ps = 0; }, {"WinGetPS(0x100)"}},
        {"no region",
         [] { fake::Answer().region = 0; },
         {"WinGetPS(0x100)", "GpiCreateRegion(0x300, 0, null)", "WinReleasePS(0x300)"}},
        {"rectangle query fails",
         [] { fake::Answer().queryRectsResult = FALSE; },
         {"WinGetPS(0x100)", "GpiCreateRegion(0x300, 0, null)",
          "WinQueryVisibleRegion(0x100, 0x400)",
          "GpiQueryRegionRects(0x300, 0x400, null, {0, 50, 1})", "DiveSetupBlitter(0x51, null)",
          "GpiDestroyRegion(0x300, 0x400)", "WinReleasePS(0x300)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the calls and the previous case's failure, while the instance set in SetUp stays,
        // as the 0x51 expected below shows.
        fake::Reset();
        c.arrange();
        EXPECT_EQ(LONGFROMMR(Send(WM_VRNENABLED)), 0);
        EXPECT_EQ(fake::Calls(), c.expected);
    }
}

TEST_F(OutputWindow, OtherMessages) {
    struct Case {
        ULONG message;
        LONG result;
        Calls expected;
    };
    const Case cases[] = {
        {WM_VRNDISABLED, 0, {"DiveSetupBlitter(0x51, null)"}},
        {WM_REALIZEPALETTE, 0, {"DiveSetDestinationPalette(0x51, 0, 0, null)"}},
        {WM_UPDATEFRAME, 0, {}},
        {WM_PAINT, 77, {"WinDefWindowProc(0x100, 0x23)"}},
        {WM_USER + 5, 77, {"WinDefWindowProc(0x100, 0x1005)"}},
    };
    for (const Case& c : cases) {
        fake::Calls().clear();
        EXPECT_EQ(LONGFROMMR(Send(c.message)), c.result) << c.message;
        EXPECT_EQ(fake::Calls(), c.expected) << c.message;
    }
}

} // namespace
} // namespace somnara::framework
