// Frames that change little are blitted into a window only where they changed. Whatever the
// scaling, clipping and order of changes (a few pixels, everything, a new palette, painting in
// between), the window must hold exactly what the straightforward whole blit gives.
#include <gtest/gtest.h>

#include <random>

#include "os2/win.h"
#include "somnara/display.h"
#include "video_support.h"

using namespace video_test;

namespace {

constexpr LONG kDesktopWidth = 160, kDesktopHeight = 120;

MRESULT APIENTRY QuietProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

struct ScaleCase {
    const char* name;
    ULONG imageWidth, imageHeight;
    LONG dstX, dstY;
    ULONG dstWidth, dstHeight;
    bool invert;
    std::vector<RECTL> visible; // window coordinates
};

void PrintTo(const ScaleCase& c, std::ostream* out) {
    *out << c.name;
}

class ChangedParts : public ::testing::TestWithParam<ScaleCase> {
  protected:
    static void SetUpTestSuite() {
        somnara::platform::ConfigureDisplay(
            {.headless = true, .width = kDesktopWidth, .height = kDesktopHeight, .unpaced = true});
        hab_ = WinInitialize(0);
        WinCreateMsgQueue(hab_, 0);
        WinRegisterClass(hab_, "Quiet", QuietProc, 0, 0);
    }
    static HAB hab_;
};
HAB ChangedParts::hab_ = 0;

// The desktop as shown, which is the window covering it.
std::vector<uint32_t> Shown() {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels = somnara::platform::DesktopPixels(&w, &h);
    for (uint32_t& p : pixels)
        p &= 0xFFFFFF;
    return pixels;
}

TEST_P(ChangedParts, WindowHoldsWhatTheWholeBlitGives) {
    const ScaleCase& c = GetParam();
    HWND window = WinCreateWindow(HWND_DESKTOP, "Quiet", "", WS_VISIBLE, 0, 0, kDesktopWidth,
                                  kDesktopHeight, HWND_DESKTOP, HWND_TOP, 0, nullptr, nullptr);
    ASSERT_NE(window, 0u);
    DiveImage dive(c.imageWidth, c.imageHeight);
    std::vector<RGB2> palette = DistinctPalette();
    dive.SetPalette(palette);
    std::vector<RECTL> visible = c.visible;
    SETUP_BLITTER setup = Blitter(c.imageWidth, c.imageHeight, c.dstWidth, c.dstHeight, visible);
    setup.lDstPosX = c.dstX;
    setup.lDstPosY = c.dstY;
    setup.fInvert = c.invert;
    ASSERT_EQ(DiveSetupBlitter(dive.instance, &setup), DIVE_SUCCESS);

    FakeSurface expected(kDesktopWidth, kDesktopHeight, 0);
    std::fill(expected.pixels.begin(), expected.pixels.end(), 0); // a new window is black
    std::vector<BYTE> image = PatternImage(c.imageWidth, c.imageHeight);
    std::mt19937 random(7);
    for (int frame = 0; frame < 40; ++frame) {
        const int kind = frame % 8;
        if (kind == 3) {
            image = PatternImage(c.imageWidth, c.imageHeight, frame); // everything changes
        } else if (kind == 5) {
            palette = DistinctPalette(frame); // same pixels, other colours
            dive.SetPalette(palette);
        } else if (kind == 6) {
            // Painting between frames: the blitter cannot know what it left there.
            HPS ps = WinGetPS(window);
            RECTL r{10, 10, 60, 50};
            WinFillRect(ps, &r, CLR_WHITE);
            WinReleasePS(ps);
            for (LONG y = kDesktopHeight - 50; y < kDesktopHeight - 10; ++y)
                for (LONG x = 10; x < 60; ++x)
                    expected.pixels[size_t(y) * expected.pitch + x] = 0xFFFFFF;
        } else {
            // A few pixels here and there, a short line, a single pixel at an edge.
            for (int i = 0; i < kind + 1; ++i)
                image[random() % image.size()] = BYTE(random());
            const size_t row = random() % c.imageHeight;
            for (ULONG x = 0; x < c.imageWidth / 3; ++x)
                image[row * c.imageWidth + x] ^= 0x5A;
            image[image.size() - 1] ^= 1;
        }
        dive.Put(image);
        ASSERT_EQ(DiveBlitImage(dive.instance, dive.buffer, DIVE_BUFFER_SCREEN), DIVE_SUCCESS);
        ReferenceBlit(image, c.imageWidth, setup, palette, expected);
        const std::vector<uint32_t> shown = Shown();
        ASSERT_EQ(shown.size(), expected.pixels.size());
        for (size_t i = 0; i < shown.size(); ++i)
            ASSERT_EQ(shown[i], expected.pixels[i])
                << "frame " << frame << " at " << i % kDesktopWidth << "," << i / kDesktopWidth;
    }
    WinDestroyWindow(window);
}

const RECTL kWhole{0, 0, kDesktopWidth, kDesktopHeight};

INSTANTIATE_TEST_SUITE_P(
    Scalings, ChangedParts,
    // The blitter covers the window: that is where blits find their window.
    ::testing::Values(
        ScaleCase{"SameSize",
                  kDesktopWidth,
                  kDesktopHeight,
                  0,
                  0,
                  kDesktopWidth,
                  kDesktopHeight,
                  false,
                  {kWhole}},
        ScaleCase{"Doubled", 80, 60, 0, 0, kDesktopWidth, kDesktopHeight, false, {kWhole}},
        ScaleCase{"OddRatiosInverted", 97, 53, 0, 0, kDesktopWidth, kDesktopHeight, true, {kWhole}},
        ScaleCase{"ShrunkAndPartlyCovered",
                  300,
                  200,
                  0,
                  0,
                  kDesktopWidth,
                  kDesktopHeight,
                  false,
                  {{0, 0, 70, 120}, {70, 0, 160, 40}, {100, 90, 150, 115}}},
        ScaleCase{
            "TilesCutAtTheEdges", 150, 40, 0, 0, kDesktopWidth, kDesktopHeight, false, {kWhole}}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

} // namespace
