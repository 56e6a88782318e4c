// Frames that change little are blitted into a window only where their colours changed. Whatever
// the scaling, clipping and order of changes (a few pixels, everything, a new palette, entries of
// one colour, the effect saying where it drew, painting in between), the window must hold exactly
// what the straightforward whole blit gives.
#include <gtest/gtest.h>

#include <functional>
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

// A window covering the desktop, a blitter of the case's scaling into it, and the window as the
// straightforward whole blit of every frame leaves it.
struct Scene {
    explicit Scene(const ScaleCase& c)
        : width(c.imageWidth), height(c.imageHeight), dive(c.imageWidth, c.imageHeight),
          visible(c.visible), palette(DistinctPalette()), image(PatternImage(width, height)),
          expected(kDesktopWidth, kDesktopHeight, 0) {
        window = WinCreateWindow(HWND_DESKTOP, "Quiet", "", WS_VISIBLE, 0, 0, kDesktopWidth,
                                 kDesktopHeight, HWND_DESKTOP, HWND_TOP, 0, nullptr, nullptr);
        dive.SetPalette(palette);
        setup = Blitter(width, height, c.dstWidth, c.dstHeight, visible);
        setup.lDstPosX = c.dstX;
        setup.lDstPosY = c.dstY;
        setup.fInvert = c.invert;
        std::fill(expected.pixels.begin(), expected.pixels.end(), 0); // a new window is black
    }
    ~Scene() { WinDestroyWindow(window); }

    void SetPalette(const std::vector<RGB2>& colours) {
        palette = colours;
        dive.SetPalette(palette);
    }
    // Puts the image, blits it and checks every pixel of the desktop.
    void BlitAndCheck(int frame) {
        dive.Put(image);
        ASSERT_EQ(DiveBlitImage(dive.instance, dive.buffer, DIVE_BUFFER_SCREEN), DIVE_SUCCESS);
        ReferenceBlit(image, width, setup, palette, expected);
        const std::vector<uint32_t> shown = Shown();
        ASSERT_EQ(shown.size(), expected.pixels.size());
        for (size_t i = 0; i < shown.size(); ++i)
            ASSERT_EQ(shown[i], expected.pixels[i])
                << "frame " << frame << " at " << i % kDesktopWidth << "," << i / kDesktopWidth;
    }
    BYTE& At(ULONG x, ULONG y) { return image[size_t(y) * width + x]; }

    ULONG width, height;
    HWND window = 0;
    DiveImage dive;
    std::vector<RECTL> visible;
    SETUP_BLITTER setup{};
    std::vector<RGB2> palette;
    std::vector<BYTE> image;
    FakeSurface expected;
};

TEST_P(ChangedParts, WindowHoldsWhatTheWholeBlitGives) {
    Scene scene(GetParam());
    ASSERT_NE(scene.window, 0u);
    ASSERT_EQ(DiveSetupBlitter(scene.dive.instance, &scene.setup), DIVE_SUCCESS);
    std::mt19937 random(7);
    for (int frame = 0; frame < 40; ++frame) {
        const int kind = frame % 8;
        if (kind == 3) {
            scene.image = PatternImage(scene.width, scene.height, frame); // everything changes
        } else if (kind == 5) {
            scene.SetPalette(DistinctPalette(frame)); // same pixels, other colours
        } else if (kind == 6) {
            // Painting between frames: the blitter cannot know what it left there.
            HPS ps = WinGetPS(scene.window);
            RECTL r{10, 10, 60, 50};
            WinFillRect(ps, &r, CLR_WHITE);
            WinReleasePS(ps);
            for (LONG y = kDesktopHeight - 50; y < kDesktopHeight - 10; ++y)
                for (LONG x = 10; x < 60; ++x)
                    scene.expected.pixels[size_t(y) * scene.expected.pitch + x] = 0xFFFFFF;
        } else {
            // A few pixels here and there, a short line, a single pixel at an edge.
            std::vector<BYTE>& image = scene.image;
            for (int i = 0; i < kind + 1; ++i)
                image[random() % image.size()] = BYTE(random());
            const size_t row = random() % scene.height;
            for (ULONG x = 0; x < scene.width / 3; ++x)
                image[row * scene.width + x] ^= 0x5A;
            image[image.size() - 1] ^= 1;
        }
        scene.BlitAndCheck(frame);
    }
}

// A palette in which the low half of the entries are one colour and each entry of the high half
// has a twin of the same colour (entry 128 + 2k and 129 + 2k): changing an index to another of
// its colour is no change on screen.
std::vector<RGB2> AliasingPalette(unsigned salt = 0) {
    std::vector<RGB2> palette = DistinctPalette(salt);
    for (unsigned i = 0; i < 128; ++i)
        palette[i] = RGB2{0, 0, 0, 0};
    for (unsigned i = 128; i < 256; i += 2)
        palette[i + 1] = palette[i];
    return palette;
}

// Each frame changes the image, the palette or both, and may say where it drew, or exactly where
// colours changed; a frame says only what is true of it (outside the areas every pixel shows the
// colour it showed).
TEST_P(ChangedParts, EveryChangedColourIsShown) {
    Scene scene(GetParam());
    ASSERT_NE(scene.window, 0u);
    ASSERT_EQ(DiveSetupBlitter(scene.dive.instance, &scene.setup), DIVE_SUCCESS);
    const ULONG w = scene.width, h = scene.height;
    scene.SetPalette(AliasingPalette());
    using Area = somnara::platform::ImageArea;
    auto note = [&](std::vector<Area> areas) {
        somnara::platform::NoteImageChanges(scene.dive.instance, scene.dive.buffer, areas.data(),
                                            ULONG(areas.size()));
    };
    auto noteExact = [&](std::vector<Area> areas) {
        somnara::platform::NoteExactImageChanges(scene.dive.instance, scene.dive.buffer,
                                                 areas.data(), ULONG(areas.size()));
    };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"indices to others of the same colour everywhere",
         [&] {
             for (BYTE& p : scene.image)
                 p = p < 128 ? BYTE(p ^ 0x55) & 127 : BYTE(p ^ 1);
         }},
        {"one pixel to another colour among same-colour changes",
         [&] {
             for (BYTE& p : scene.image)
                 if (p < 128) p = BYTE(p + 1) & 127;
             scene.At(w / 2, h / 2) = scene.At(w / 2, h / 2) < 128 ? 200 : 0;
         }},
        {"new colours for entries 200 and 201",
         [&] {
             std::vector<RGB2> palette = scene.palette;
             palette[201] = RGB2{1, 2, 3, 0};
             palette[200] = RGB2{9, 8, 7, 0};
             scene.SetPalette(palette);
         }},
        {"twins parted: pixels of one index change colour, the twin's not",
         [&] {
             std::vector<RGB2> palette = scene.palette;
             for (unsigned i = 128; i < 256; i += 2)
                 palette[i + 1].bRed ^= 0x80;
             scene.SetPalette(palette);
         }},
        {"said where: a corner pixel and a row",
         [&] {
             scene.At(w - 1, h - 1) ^= 0x81;
             for (ULONG x = 0; x < w; ++x)
                 scene.At(x, h / 3) ^= 0xC3;
             note({{w - 1, h - 1, w, h}, {0, h / 3, w, h / 3 + 1}});
         }},
        {"said nothing changed, and nothing did", [&] { note({}); }},
        {"said where, and same-colour changes outside",
         [&] {
             for (ULONG y = 0; y < h; ++y)
                 if (scene.At(0, y) < 128) scene.At(0, y) = BYTE(scene.At(0, y) ^ 7) & 127;
             scene.At(w / 4, 1) = BYTE(scene.At(w / 4, 1) + 2);
             note({{w / 4, 1, w / 4 + 1, 2}});
         }},
        {"said where, and a new palette: every pixel whose colour it changes",
         [&] {
             scene.At(1, 0) ^= 0x90;
             note({{1, 0, 2, 1}});
             scene.SetPalette(AliasingPalette(3));
         }},
        {"said in two calls, areas reaching past the image",
         [&] {
             scene.At(0, 0) ^= 0xA0;
             scene.At(w - 2, h / 2) ^= 0xA0;
             note({{0, 0, 1, 1}});
             note({{w - 2, h / 2, w + 40, h + 40}});
         }},
        {"said exactly where: a corner pixel and a row",
         [&] {
             scene.At(0, h - 1) ^= 0x81;
             for (ULONG x = 0; x < w; ++x)
                 scene.At(x, h / 4) ^= 0xC3;
             noteExact({{0, h - 1, 1, h}, {0, h / 4, w, h / 4 + 1}});
         }},
        {"said exactly, naming more than changed, in two calls",
         [&] {
             scene.At(w / 2, 0) ^= 0x90;
             noteExact({{0, 0, w, 2}});
             noteExact({{w / 3, h / 2, w, h}});
         }},
        {"said nothing after exact notes, a pixel back to what it was before them",
         [&] { scene.At(0, h - 1) ^= 0x81; }},
        {"said exactly, then looked at where: both areas shown",
         [&] {
             scene.At(1, 1) ^= 0x33;
             scene.At(w - 2, h - 2) ^= 0x33;
             noteExact({{1, 1, 2, 2}});
             note({{w - 2, h - 2, w - 1, h - 1}});
         }},
        {"said exactly, and a new palette",
         [&] {
             scene.At(2, 2) ^= 0x44;
             noteExact({{2, 2, 3, 3}});
             scene.SetPalette(AliasingPalette(5));
         }},
        {"everything to other colours", [&] { scene.image = PatternImage(w, h, 5); }},
    };
    int frame = 0;
    scene.BlitAndCheck(frame++);
    for (int round = 0; round < 2; ++round) {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.change();
            scene.BlitAndCheck(frame++);
            if (HasFatalFailure()) return;
        }
    }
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
        ScaleCase{"EightTimes", 20, 15, 0, 0, kDesktopWidth, kDesktopHeight, false, {kWhole}},
        ScaleCase{"LargeOddRatios", 23, 17, 0, 0, kDesktopWidth, kDesktopHeight, false, {kWhole}},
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
