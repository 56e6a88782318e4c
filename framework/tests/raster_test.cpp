// Palette ramps, pixels, lines, plus-shaped dots and the smoothing pass, checked on tiny images
// pixel by pixel, and the fast smoothing held to the straightforward one on many sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "every_pixel_path.h"
#include "framework/lit_tiles.h"
#include "framework/raster.h"
#include "os2/dive.h"
#include "smoothing_reference.h"

namespace {

using somnara::framework::Image;

// Stands in for the video library: records what the ramp uploads.
struct Upload {
    // An upload of no entries is recorded too, with count 0 and an empty list, so the tests can
    // tell it from a call that was never made.
    ULONG first = 0, count = 0;
    std::vector<RGB2> entries;
};
// The list is created on first use and lasts for the whole run, so uploads of one test are still
// there in the next. Each test that reads it has to clear it first.
std::vector<Upload>& Uploads() {
    static std::vector<Upload> uploads;
    return uploads;
}

} // namespace

// The entries are copied out, so a test can look at them after the call whatever becomes of the
// caller's table. The fixed result is the value the ramp tests expect to get back unchanged.
SOM_API ULONG APIENTRY DiveSetSourcePalette(HDIVE, ULONG first, ULONG count, PBYTE entries) {
    const auto* rgb = reinterpret_cast<const RGB2*>(entries);
    Uploads().push_back({first, count, std::vector<RGB2>(rgb, rgb + count)});
    return 0x77;
}

namespace {

using namespace somnara::framework;

// The channels are held as int so that they compare and print as numbers, where a byte would print
// as a character.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
// Checks in passing that the options byte of every entry it converts is 0, so a ramp that left
// that byte at a table's filler value of 9 fails here.
Rgb Of(const RGB2& e) {
    EXPECT_EQ(e.fcOptions, 0);
    return {e.bRed, e.bGreen, e.bBlue};
}
// GoogleTest finds this by argument-dependent lookup and uses it to show both colours when a
// comparison fails.
void PrintTo(const Rgb& c, std::ostream* os) {
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The step is a 16.16 fixed-point number cut to a whole: 255 * 65536 / 100 gives 167116. Entry 1
// is then 2.55, shown as 2, entry 50 is 127.499, shown as 127, and entry 100 is 254.999, shown as
// 254, so a rising channel can miss its end by one.
TEST(BuildPaletteRamp, BlackToWhiteEndsOneBelowOnRisingChannels) {
    std::vector<RGB2> table(256, RGB2{9, 9, 9, 9});
    ASSERT_EQ(BuildPaletteRamp(table.data(), 0, 100, 0, 0, 0, 255, 255, 255), 101);
    EXPECT_EQ(Of(table[0]), (Rgb{0, 0, 0}));
    EXPECT_EQ(Of(table[1]), (Rgb{2, 2, 2}));
    EXPECT_EQ(Of(table[50]), (Rgb{127, 127, 127}));
    EXPECT_EQ(Of(table[100]), (Rgb{254, 254, 254}));
    EXPECT_EQ(table[101].bRed, 9) << "entries past the ramp are left alone";
}

// The same cut helps a falling channel: 100 steps of -167116 from 255 * 65536 leave 80, whose
// whole part is 0.
TEST(BuildPaletteRamp, FallingChannelReachesItsEnd) {
    std::vector<RGB2> table(256);
    ASSERT_EQ(BuildPaletteRamp(table.data(), 0, 100, 255, 255, 255, 0, 0, 0), 101);
    EXPECT_EQ(Of(table[0]), (Rgb{255, 255, 255}));
    EXPECT_EQ(Of(table[100]), (Rgb{0, 0, 0}));
}

TEST(BuildPaletteRamp, ChannelsRampIndependentlyAndEntryZeroIsTheFirstIndex) {
    std::vector<RGB2> table(8);
    ASSERT_EQ(BuildPaletteRamp(table.data(), 10, 13, 0, 200, 30, 3, 200, 0), 4);
    // red +3 over 3 steps: 65536 per step; blue -30 over 3: -655360 per step
    const Rgb expected[] = {{0, 200, 30}, {1, 200, 20}, {2, 200, 10}, {3, 200, 0}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Of(table[i]), expected[i]) << "entry " << i;
}

// First and last are equal, so there are no steps to divide the difference by. The start colour
// has to come out alone and the end colour plays no part.
TEST(BuildPaletteRamp, OneEntryRampIsTheStartColour) {
    std::vector<RGB2> table(2, RGB2{9, 9, 9, 9});
    ASSERT_EQ(BuildPaletteRamp(table.data(), 7, 7, 10, 20, 30, 200, 100, 0), 1);
    EXPECT_EQ(Of(table[0]), (Rgb{10, 20, 30}));
    EXPECT_EQ(table[1].bRed, 9);
}

// The first pair is backward by just one, the second by more. Last - first + 1 would be -6 for 10
// to 3, yet the count returned must be 0.
TEST(BuildPaletteRamp, BackwardRangeWritesNothing) {
    for (auto [first, last] : {std::pair{256, 255}, std::pair{10, 3}}) {
        std::vector<RGB2> table(4, RGB2{9, 9, 9, 9});
        EXPECT_EQ(BuildPaletteRamp(table.data(), first, last, 1, 2, 3, 4, 5, 6), 0);
        for (const RGB2& e : table)
            EXPECT_EQ(e.bRed, 9);
    }
}

// Indices 5 to 9 are five entries but four steps. The channels rise by exactly 1, 2 and 3 a step,
// so here the last entry meets its end colour without a rounding loss.
TEST(PaletteRamp, UploadsTheCoveredEntriesAndReturnsTheResult) {
    Uploads().clear();
    EXPECT_EQ(PaletteRamp(1, 5, 9, 0, 0, 0, 4, 8, 12), 0x77u);
    ASSERT_EQ(Uploads().size(), 1u);
    EXPECT_EQ(Uploads()[0].first, 5u);
    // This must stop the test on a wrong count, because the next line indexes the recorded
    // entries.
    ASSERT_EQ(Uploads()[0].count, 5u);
    EXPECT_EQ(Of(Uploads()[0].entries[4]), (Rgb{4, 8, 12}));
}

TEST(PaletteRamp, EmptyAndSingleRanges) {
    Uploads().clear();
    // An empty range still makes one upload, with the first index as given and no entries.
    PaletteRamp(1, 256, 255, 0, 0, 0, 255, 255, 255);
    PaletteRamp(1, 254, 254, 1, 2, 3, 9, 9, 9);
    ASSERT_EQ(Uploads().size(), 2u);
    EXPECT_EQ(Uploads()[0].first, 256u);
    EXPECT_EQ(Uploads()[0].count, 0u);
    EXPECT_EQ(Uploads()[1].first, 254u);
    ASSERT_EQ(Uploads()[1].count, 1u);
    EXPECT_EQ(Of(Uploads()[1].entries[0]), (Rgb{1, 2, 3}));
}

TEST(PaletteRamp, RampPastTheLastEntryIsCutAtIndex255) {
    // 1..256 from black to (0, 0, 255): the step is taken over 255 entries, index 256 is dropped.
    Uploads().clear();
    // Blue rises by 255 * 65536 / 255, exactly 1 a step. Entry 254, which is index 255, therefore
    // holds 254, and the full 255 would have fallen on the dropped index 256.
    PaletteRamp(1, 1, 256, 0, 0, 0, 0, 0, 255);
    ASSERT_EQ(Uploads().size(), 1u);
    EXPECT_EQ(Uploads()[0].first, 1u);
    ASSERT_EQ(Uploads()[0].count, 255u);
    EXPECT_EQ(Of(Uploads()[0].entries[1]), (Rgb{0, 0, 1}));
    EXPECT_EQ(Of(Uploads()[0].entries[254]), (Rgb{0, 0, 254}));
}

// A tiny image whose pixels are listed as (x, y) pairs.
struct Canvas {
    LONG width, height;
    std::vector<BYTE> pixels;
    Canvas(LONG w, LONG h) : width(w), height(h), pixels(size_t(w * h), 0) {}
    // The result points into this canvas's pixels, so drawing through it changes the canvas, and
    // it must not be used after the canvas is gone.
    Image image() { return {pixels.data(), width, height}; }
    // Goes row by row, from left to right in each row. Sorted uses the same order, which the
    // comparison of the two lists depends on.
    std::vector<std::pair<int, int>> Lit() const {
        std::vector<std::pair<int, int>> lit;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (pixels[size_t(y * width + x)] != 0) lit.emplace_back(x, y);
        return lit;
    }
};

using Points = std::vector<std::pair<int, int>>;
// Orders by y and then x, so a case can list its pixels in the order the line visits them and
// still match Lit.
Points Sorted(Points p) {
    std::sort(p.begin(), p.end(), [](auto a, auto b) {
        return std::pair(a.second, a.first) < std::pair(b.second, b.first);
    });
    return p;
}

TEST(DrawLine, PixelsOfFixedPointLines) {
    struct Case {
        int x0, y0, x1, y1;
        Points pixels;
    };
    // A line moves one pixel at a time along its longer axis and adds a truncated fraction on the
    // other. From (0,0) to (3,1) three cut thirds stay just below 1, so y never leaves 0. From
    // (0,1) to (3,0) the first third taken off 1 already gives 0.
    const Case cases[] = {
        {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {0, 1, 3, 0, {{0, 1}, {1, 0}, {2, 0}, {3, 0}}},
        {3, 1, 0, 0, {{3, 1}, {2, 0}, {1, 0}, {0, 0}}},
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {2, 2, 2, 2, {{2, 2}}},
        {1, 0, 1, 3, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
        {0, 3, 1, 0, {{0, 3}, {0, 2}, {0, 1}, {0, 0}}}, // rising minor axis ends one short
        {1, 3, 0, 0, {{1, 3}, {0, 2}, {0, 1}, {0, 0}}}, // falling minor axis steps early
        {4, 3, 0, 0, {{4, 3}, {3, 2}, {2, 1}, {1, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        Canvas canvas(5, 4);
        DrawLine(canvas.image(), c.x0, c.y0, c.x1, c.y1, 200);
        EXPECT_EQ(canvas.Lit(), Sorted(c.pixels))
            << "(" << c.x0 << "," << c.y0 << ") -> (" << c.x1 << "," << c.y1 << ")";
        for (BYTE v : canvas.pixels)
            EXPECT_TRUE(v == 0 || v == 200);
    }
}

TEST(DrawLine, StaysInsideTheSpannedRectangle) {
    std::mt19937 gen(5);
    for (int k = 0; k < 2000; ++k) {
        Canvas canvas(40, 30);
        const int x0 = int(gen() % 40), y0 = int(gen() % 30), x1 = int(gen() % 40),
                  y1 = int(gen() % 30);
        DrawLine(canvas.image(), x0, y0, x1, y1, 1);
        const Points lit = canvas.Lit();
        const int major = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        // A gap, a doubled pixel or an extra one changes this count. A line whose ends coincide
        // has length 0 and lights one pixel.
        EXPECT_EQ(lit.size(), size_t(major + 1)) << "one pixel per major step";
        for (auto [x, y] : lit) {
            EXPECT_GE(x, std::min(x0, x1));
            EXPECT_LE(x, std::max(x0, x1));
            EXPECT_GE(y, std::min(y0, y1));
            EXPECT_LE(y, std::max(y0, y1));
        }
        // Only the start is sure to be lit. The end can be missed by one on the shorter axis, as
        // the fixed cases show.
        EXPECT_EQ(canvas.pixels[size_t(y0 * 40 + x0)], 1) << "the first pixel is the start";
    }
}

TEST(StampPlusAndPutPixel, WriteExactlyTheirPixels) {
    Canvas canvas(5, 5);
    StampPlus(canvas.image(), 2, 2, 255);
    // A corner off the diagonal tells x from y: with the two exchanged, the 7 would land in the
    // bottom left.
    PutPixel(canvas.image(), 4, 0, 7);
    const std::vector<BYTE> expected = {
        0, 0,   0,   0,   7, //
        0, 0,   255, 0,   0, //
        0, 255, 255, 255, 0, //
        0, 0,   255, 0,   0, //
        0, 0,   0,   0,   0,
    };
    EXPECT_EQ(canvas.pixels, expected);
}

// Each pixel becomes the truncated quarter of the sum of its left, upper, right and lower
// neighbours, in place, so the left and upper ones are already new. The pixel above the centre
// gets 255 / 4 = 63, the next 63 / 4 = 15, then 3. The centre gets (63 + 63) / 4 = 31. The last
// row stays as it was.
TEST(SmoothAndCopy, LonePixelSpreadsAsFixed) {
    Canvas canvas(5, 5);
    canvas.pixels[12] = 255;
    std::vector<BYTE> shown(25, 0xAA);
    SmoothAndCopy(shown.data(), canvas.image());
    const std::vector<BYTE> expected = {
        0, 0,  0,  0,  0, //
        0, 0,  63, 15, 3, //
        0, 63, 31, 11, 3, //
        0, 15, 11, 5,  2, //
        0, 0,  0,  0,  0,
    };
    EXPECT_EQ(canvas.pixels, expected);
    EXPECT_EQ(shown, expected);
}

TEST(SmoothAndCopy, ZerosStayZeroAndTwoRowsAreOnlyCopied) {
    for (auto [w, h] : {std::pair{640, 480}, std::pair{7, 3}, std::pair{300, 2}, std::pair{1, 1},
                        std::pair{33, 1}}) {
        Canvas canvas(w, h);
        // Only images without an inner row get a pattern, since taller ones would be changed by
        // the pass. Those stay black, which smoothing must keep.
        if (h <= 2)
            for (size_t i = 0; i < canvas.pixels.size(); ++i)
                canvas.pixels[i] = BYTE(i * 37);
        const std::vector<BYTE> before = canvas.pixels;
        std::vector<BYTE> shown(canvas.pixels.size(), 0xAA);
        SmoothAndCopy(shown.data(), canvas.image());
        EXPECT_EQ(canvas.pixels, before) << w << "x" << h;
        EXPECT_EQ(shown, before) << w << "x" << h;
    }
}

// Fills the image in one of several ways that stress different parts of the fast form: random
// bytes, bright noise (many pixels whose carry is open), all white (every carry open), sparse
// strokes on black as the fade effects draw them.
void Fill(std::vector<BYTE>& pixels, int pattern, std::mt19937& gen) {
    // The values come straight from the generator, whose sequence the C++ standard fixes, so a
    // given seed builds the same images everywhere.
    for (BYTE& p : pixels) {
        switch (pattern) {
        case 0:
            p = BYTE(gen());
            break;
        case 1:
            p = BYTE(200 + gen() % 56);
            break;
        case 2:
            p = 255;
            break;
        default:
            p = gen() % 50 == 0 ? 255 : 0;
            break;
        }
    }
}

// Every form the pass can take on this machine.
class SmoothingForms : public EveryPixelPath {};
INSTANTIATE_TEST_SUITE_P(Paths, SmoothingForms, kEveryPixelPath);

TEST_P(SmoothingForms, GiveTheStraightforwardPixels) {
    std::mt19937 gen(1234);
    std::vector<std::pair<int, int>> sizes;
    // The heights run from 1 to 7, so images that are only copied are among these sizes.
    for (int w = 1; w <= 40; ++w)
        sizes.emplace_back(w, 1 + w % 7);
    for (int w :
         {16, 17, 23, 31, 32, 33, 63, 64, 65, 100, 255, 256, 257, 511, 512, 513, 1000, 1031})
        for (int h : {3, 4, 5, 9})
            sizes.emplace_back(w, h);
    sizes.emplace_back(320, 240);
    sizes.emplace_back(961, 37);
    for (auto [w, h] : sizes) {
        for (int pattern = 0; pattern < 4; ++pattern) {
            std::vector<BYTE> fast(size_t(w * h)), straight;
            Fill(fast, pattern, gen);
            straight = fast;
            std::vector<BYTE> shownFast(fast.size(), 0x5A), shownStraight(fast.size(), 0xA5);
            // Several frames in a row, with fresh bright pixels drawn between them; every
            // other frame is smoothed where it is shown, marking where the pass changed it.
            for (int frame = 0; frame < 4; ++frame) {
                // Smoothing works in place, so the old pixels have to be kept to work out the
                // expected marks.
                const std::vector<BYTE> before = fast;
                // The 9 is neither mark, so a tile the pass fails to write shows up as a
                // difference.
                std::vector<uint8_t> marks(AreaTileCount(w, h), 9);
                const ChangedTiles changes{w, h, 1, 255, marks.data()};
                if (frame % 2)
                    Smooth(Image{fast.data(), w, h}, &changes);
                else
                    SmoothAndCopy(shownFast.data(), Image{fast.data(), w, h});
                reference::SmoothAndCopyReference(shownStraight.data(),
                                                  Image{straight.data(), w, h});
                // Later frames build on these pixels, so the test ends at the first difference.
                ASSERT_EQ(fast, straight)
                    << w << "x" << h << " pattern " << pattern << " frame " << frame;
                if (frame % 2) {
                    // Where a pixel held the stroke's index it counts as changed.
                    std::vector<uint8_t> expected(marks.size(), 0);
                    // A pixel fading from 1 to 0 counts, as the larger of the two is lit. A 255
                    // that stays 255, as inside an all-white image or in its untouched first row,
                    // counts as well, while black that stays black does not.
                    for (int i = 0; i < w * h; ++i)
                        if ((before[size_t(i)] != fast[size_t(i)] || before[size_t(i)] == 255) &&
                            std::max(before[size_t(i)], fast[size_t(i)]) >= 1)
                            expected[size_t(i / w / kAreaTileHeight) * AreaTilesAcross(w) +
                                     size_t(i % w / kAreaTileWidth)] = 1;
                    ASSERT_EQ(marks, expected) << w << "x" << h << " pattern " << pattern;
                } else {
                    // The shown buffer is written on even frames only, so it is compared only on
                    // those.
                    ASSERT_EQ(shownFast, fast)
                        << w << "x" << h << " pattern " << pattern << " frame " << frame;
                }
                for (int k = 0; k < 1 + w * h / 40; ++k) {
                    const size_t at = gen() % fast.size();
                    // Both images get the same new pixels, so any later difference comes from the
                    // smoothing alone.
                    fast[at] = straight[at] = 255;
                }
            }
        }
    }
}

TEST_P(SmoothingForms, HoldOverManyFadeFrames) {
    // Lines drawn in the brightest index frame after frame, as the fade effects do.
    std::mt19937 gen(99);
    for (auto [w, h] : {std::pair{960, 540}, std::pair{401, 299}}) {
        std::vector<BYTE> fast(size_t(w * h), 0), straight(fast), shown(fast.size());
        for (int frame = 0; frame < 60; ++frame) {
            for (int k = 0; k < 3; ++k) {
                // Coordinates lie between 20 and w - 21 or h - 21. Each is drawn in a declaration
                // of its own, which fixes the order in which the random numbers are used.
                const int x0 = 20 + int(gen() % (w - 40)), y0 = 20 + int(gen() % (h - 40));
                const int x1 = 20 + int(gen() % (w - 40)), y1 = 20 + int(gen() % (h - 40));
                DrawLine(Image{fast.data(), w, h}, x0, y0, x1, y1, 255);
                DrawLine(Image{straight.data(), w, h}, x0, y0, x1, y1, 255);
            }
            SmoothAndCopy(shown.data(), Image{fast.data(), w, h});
            // Both passes may copy to the same buffer because only the images smoothed in place
            // are compared here.
            reference::SmoothAndCopyReference(shown.data(), Image{straight.data(), w, h});
            ASSERT_EQ(fast, straight) << w << "x" << h << " frame " << frame;
        }
    }
}

} // namespace
