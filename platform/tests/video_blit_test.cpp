// DiveBlitImage: conversion through the source palette, nearest-neighbour scaling, clipping to the
// visible rectangles, and no blits without a blitter. The fast path is held against the
// straightforward per-pixel blit on many sizes, every pixel compared.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "video_support.h"

using namespace video_test;

namespace {

// Drives DiveBlitImage and looks at the pixels that reach a surface. The usual path is to load a
// palette and an image into a DiveImage, describe the scaling and visible rectangles with Blitter,
// hand that record to DiveSetupBlitter, install a FakeSurface through ScopedTarget and blit. Small
// cases compare against colours worked out by hand, while a table of scalings is compared with
// ReferenceBlit. The record only points at the rectangle vector, so the vector has to outlive the
// set-up calls that read it. The smooth upscale switch is shared by all blits in the process, so
// code that turns it on turns it off again.
TEST(DiveBlit, DoublesATinyImageThroughThePalette) {
    // 2x2 image to a 4x4 window: each source pixel becomes a 2x2 block, line 0 at the top.
    DiveImage dive(2, 2);
    std::vector<RGB2> palette(256, RGB2{0, 0, 0, 0});
    palette[1] = {0x10, 0x20, 0x30, 0};
    palette[2] = {0x40, 0x50, 0x60, 0x99}; // the options byte is no colour
    palette[3] = {0xFF, 0x00, 0x00, 0};
    palette[4] = {0x00, 0x00, 0xFF, 0};
    dive.SetPalette(palette);
    dive.Put({1, 2, 3, 4});
    std::vector<RECTL> rects{{0, 0, 4, 4}};
    SETUP_BLITTER setup = Blitter(2, 2, 4, 4, rects, 100, 200);
    ASSERT_EQ(DiveSetupBlitter(dive.instance, &setup), DIVE_SUCCESS);

    FakeSurface surface(4, 4);
    ScopedTarget target(&surface);
    ASSERT_EQ(DiveBlitImage(dive.instance, dive.buffer, DIVE_BUFFER_SCREEN), DIVE_SUCCESS);

    // RGB2 lists blue first, while a surface pixel keeps blue in its low byte. Entry 1, {0x10,
    // 0x20, 0x30}, therefore becomes 0x302010, and entry 2 shows that its 0x99 options byte does
    // not reach the top byte.
    const uint32_t c1 = 0x302010, c2 = 0x605040, c3 = 0x0000FF, c4 = 0xFF0000;
    const uint32_t expected[4][4] = {
        {c1, c1, c2, c2}, {c1, c1, c2, c2}, {c3, c3, c4, c4}, {c3, c3, c4, c4}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(surface.At(x, y), expected[y][x]) << x << "," << y;
    // FakeSurface adds three pixels to each row by default, so the pitch here is 7 and columns 4
    // to 6 must keep their fill value.
    for (int y = 0; y < 4; ++y) // the pitch's padding is never written
        for (LONG x = 4; x < surface.pitch; ++x)
            EXPECT_EQ(surface.At(x, y), kUntouched);
    EXPECT_EQ(surface.locks, 1);
    EXPECT_EQ(surface.presents, 1);
    EXPECT_EQ(surface.lockedX, 100);
    EXPECT_EQ(surface.lockedY, 200);
    EXPECT_EQ(surface.lockedWidth, 4u);
    EXPECT_EQ(surface.lockedHeight, 4u);
}

TEST(DiveBlit, ClipsToVisibleRectanglesInWindowCoordinates) {
    // 4x4 image, same size window; the visible region is the lower-left 2x2 corner (origin at the
    // bottom left) and the single pixel at the top right.
    DiveImage dive(4, 4);
    const std::vector<RGB2> palette = DistinctPalette();
    dive.SetPalette(palette);
    const std::vector<BYTE> image = PatternImage(4, 4);
    dive.Put(image);
    std::vector<RECTL> rects{{0, 0, 2, 2}, {3, 3, 4, 4}};
    SETUP_BLITTER setup = Blitter(4, 4, 4, 4, rects);
    DiveSetupBlitter(dive.instance, &setup);

    FakeSurface surface(4, 4, 0);
    ScopedTarget target(&surface);
    DiveBlitImage(dive.instance, dive.buffer, DIVE_BUFFER_SCREEN);

    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool shown = (x < 2 && y >= 2) || (x == 3 && y == 0);
            // Image and window have the same size, so a shown pixel takes the image byte at its
            // own position, whichever rectangle lets it through. Clipping must not shift the
            // source.
            const uint32_t want = shown ? Xrgb(palette[image[y * 4 + x]]) : kUntouched;
            EXPECT_EQ(surface.At(x, y), want) << x << "," << y;
        }
    }
}

TEST(DiveBlit, DrawsNothingWithoutABlitter) {
    DiveImage dive(4, 4);
    dive.Put(PatternImage(4, 4));
    FakeSurface surface(8, 8);
    ScopedTarget target(&surface);

    // Never set up.
    EXPECT_EQ(DiveBlitImage(dive.instance, dive.buffer, DIVE_BUFFER_SCREEN), DIVE_SUCCESS);
    // The blit reports success yet must not even lock the target, so a missing blitter is a quiet
    // skip and not an error.
    EXPECT_EQ(surface.locks, 0);

    // Set up, then switched off as while the visible region changes.
    std::vector<RECTL> rects{{0, 0, 8, 8}};
    SETUP_BLITTER setup = Blitter(4, 4, 8, 8, rects);
    DiveSetupBlitter(dive.instance, &setup);
    // A null record switches the blitter off without closing the instance; the palette, image and
    // buffer number stay usable for the next set-up.
    DiveSetupBlitter(dive.instance, nullptr);
    DiveBlitImage(dive.instance, dive.buffer, DIVE_BUFFER_SCREEN);
    EXPECT_EQ(surface.locks, 0);
    for (uint32_t pixel : surface.pixels)
        EXPECT_EQ(pixel, kUntouched);

    // And on again at the next set-up.
    DiveSetupBlitter(dive.instance, &setup);
    DiveBlitImage(dive.instance, dive.buffer, DIVE_BUFFER_SCREEN);
    // One lock in total: the two earlier blits left the count at 0, so this one comes from the
    // blit after the blitter was set up again.
    EXPECT_EQ(surface.locks, 1);
}

TEST(DiveBlit, OnlyTheFirstFiftyRectanglesAreDrawn) {
    // Sixty one-pixel rectangles along the top line of a 60x1 window.
    DiveImage dive(60, 1);
    std::vector<RGB2> palette(256, RGB2{9, 9, 9, 0});
    dive.SetPalette(palette);
    dive.Put(std::vector<BYTE>(60, 7));
    std::vector<RECTL> rects;
    for (LONG x = 0; x < 60; ++x)
        rects.push_back({x, 0, x + 1, 1});
    // The record carries all 60 rectangles, so the limit has to be applied by the library. Each
    // rectangle owns one column, which makes the cut visible between columns 49 and 50.
    SETUP_BLITTER setup = Blitter(60, 1, 60, 1, rects);
    DiveSetupBlitter(dive.instance, &setup);
    FakeSurface surface(60, 1);
    ScopedTarget target(&surface);
    DiveBlitImage(dive.instance, dive.buffer, DIVE_BUFFER_SCREEN);
    for (LONG x = 0; x < 60; ++x)
        EXPECT_EQ(surface.At(x, 0), x < 50 ? 0x090909u : kUntouched) << x;
}

TEST(DiveBlit, SourcePaletteRunsReplaceOnlyTheirEntries) {
    DiveImage dive(4, 1);
    std::vector<RGB2> palette = DistinctPalette();
    dive.SetPalette(palette);
    const std::vector<RGB2> run{{1, 2, 3, 0}, {4, 5, 6, 0}};
    dive.SetPalette(run, 1); // entries 1 and 2
    // The local copy follows the change so that it stays the expected full palette, with entries 0
    // and 255 still at their first values.
    palette[1] = run[0];
    palette[2] = run[1];
    // An empty run is accepted even with a null pointer, since there are no entries to read.
    EXPECT_EQ(DiveSetSourcePalette(dive.instance, 255, 0, nullptr), DIVE_SUCCESS); // count 0
    // Runs past the last entry are refused whole.
    std::vector<RGB2> two(2, RGB2{0xEE, 0xEE, 0xEE, 0});
    // Entries 255 and 256 are asked for, but 255 is the last. Entry 255 must not take the 0xEE
    // colour even though it is in range, which the blit below checks.
    EXPECT_NE(DiveSetSourcePalette(dive.instance, 255, 2, reinterpret_cast<PBYTE>(two.data())),
              ULONG(DIVE_SUCCESS));
    EXPECT_NE(DiveSetSourcePalette(dive.instance, 256, 1, reinterpret_cast<PBYTE>(two.data())),
              ULONG(DIVE_SUCCESS));

    // Indices 0 and 255 are entries that must be unchanged, and 1 and 2 are the replaced run.
    dive.Put({0, 1, 2, 255});
    std::vector<RECTL> rects{{0, 0, 4, 1}};
    SETUP_BLITTER setup = Blitter(4, 1, 4, 1, rects);
    DiveSetupBlitter(dive.instance, &setup);
    FakeSurface surface(4, 1);
    ScopedTarget target(&surface);
    DiveBlitImage(dive.instance, dive.buffer, DIVE_BUFFER_SCREEN);
    EXPECT_EQ(surface.At(0, 0), Xrgb(palette[0]));
    EXPECT_EQ(surface.At(1, 0), 0x030201u);
    EXPECT_EQ(surface.At(2, 0), 0x060504u);
    EXPECT_EQ(surface.At(3, 0), Xrgb(palette[255]));
}

struct BlitCase {
    const char* name;
    ULONG imageWidth, imageHeight;
    LONG surfaceWidth, surfaceHeight;
    ULONG srcX, srcY, srcWidth, srcHeight;
    LONG dstX, dstY;
    ULONG dstWidth, dstHeight;
    std::vector<RECTL> rects;
    ULONG invert = 0;
};

std::vector<BlitCase> BlitCases() {
    // The rows aim at edges in the arithmetic. In "part of the image" the last column, 23, reads
    // source column 3 + 23 * 12 / 24 = 14. In "destination partly outside" the area starts at -3,
    // so window column 0 is already column 3 of the area and reads source column 3 * 8 / 16 = 1.
    return {
        {"double", 16, 9, 32, 18, 0, 0, 16, 9, 0, 0, 32, 18, {{0, 0, 32, 18}}},
        {"same size", 13, 7, 13, 7, 0, 0, 13, 7, 0, 0, 13, 7, {{0, 0, 13, 7}}},
        {"odd upscale", 7, 5, 23, 17, 0, 0, 7, 5, 0, 0, 23, 17, {{0, 0, 23, 17}}},
        {"triple", 5, 4, 15, 12, 0, 0, 5, 4, 0, 0, 15, 12, {{0, 0, 15, 12}}},
        {"downscale", 40, 30, 17, 11, 0, 0, 40, 30, 0, 0, 17, 11, {{0, 0, 17, 11}}},
        {"wide to tall", 30, 3, 7, 29, 0, 0, 30, 3, 0, 0, 7, 29, {{0, 0, 7, 29}}},
        {"one pixel", 1, 1, 9, 5, 0, 0, 1, 1, 0, 0, 9, 5, {{0, 0, 9, 5}}},
        {"double, odd clip edges",
         20,
         10,
         40,
         20,
         0,
         0,
         20,
         10,
         0,
         0,
         40,
         20,
         {{1, 1, 6, 19}, {7, 0, 40, 3}, {9, 5, 33, 16}, {35, 10, 39, 20}}},
        {"scaled, many rects",
         11,
         9,
         37,
         26,
         0,
         0,
         11,
         9,
         0,
         0,
         37,
         26,
         {{0, 20, 5, 26}, {5, 20, 37, 26}, {0, 3, 12, 20}, {20, 3, 36, 19}, {3, 0, 30, 3}}},
        {"rects outside the window",
         8,
         8,
         16,
         16,
         0,
         0,
         8,
         8,
         0,
         0,
         16,
         16,
         {{-5, -5, 3, 3}, {14, 14, 40, 40}, {20, 0, 30, 5}}},
        {"destination offset in the window",
         8,
         6,
         30,
         20,
         0,
         0,
         8,
         6,
         5,
         3,
         16,
         12,
         {{0, 0, 30, 20}}},
        {"destination partly outside", 8, 6, 20, 14, 0, 0, 8, 6, -3, 5, 16, 12, {{0, 0, 20, 14}}},
        {"part of the image", 20, 16, 24, 18, 3, 5, 12, 9, 0, 0, 24, 18, {{0, 0, 24, 18}}},
        {"upside down", 9, 7, 18, 14, 0, 0, 9, 7, 0, 0, 18, 14, {{0, 0, 18, 14}}, 1},
        {"screen-like", 160, 100, 1023, 767, 0, 0, 160, 100, 0, 0, 1023, 767, {{0, 0, 1023, 767}}},
        {"half screen",
         512,
         384,
         1024,
         768,
         0,
         0,
         512,
         384,
         0,
         0,
         1024,
         768,
         {{0, 0, 1024, 400}, {0, 400, 300, 768}, {301, 400, 1024, 768}}},
    };
}

// Every case blitted both ways; the number of pixels that differ from the reference. With smooth
// set, the smooth upscale against its bilinear form.
size_t PixelsDifferingFromReference(bool smooth = false) {
    somnara::platform::SetSmoothUpscale(smooth);
    size_t differing = 0;
    // The salt gives each case its own palette and image, so colours carried over from an earlier
    // case would show up as differences.
    unsigned salt = 0;
    for (const BlitCase& c : BlitCases()) {
        ++salt;
        DiveImage dive(c.imageWidth, c.imageHeight);
        const std::vector<RGB2> palette = DistinctPalette(salt);
        dive.SetPalette(palette);
        const std::vector<BYTE> image = PatternImage(c.imageWidth, c.imageHeight, salt);
        dive.Put(image);
        // Blitter takes a vector it may point into as non-const, and the case is const. This copy
        // also has to live until ReferenceBlit has read the rectangles through the record.
        std::vector<RECTL> rects = c.rects;
        SETUP_BLITTER setup = Blitter(c.srcWidth, c.srcHeight, c.dstWidth, c.dstHeight, rects);
        // Blitter leaves the positions and the inversion at zero, so they must be filled in before
        // DiveSetupBlitter is given the record.
        setup.ulSrcPosX = c.srcX;
        setup.ulSrcPosY = c.srcY;
        setup.lDstPosX = c.dstX;
        setup.lDstPosY = c.dstY;
        setup.fInvert = c.invert;
        DiveSetupBlitter(dive.instance, &setup);

        // Rows with a gap between them, and rows that adjoin in memory.
        for (LONG extraPitch : {5, 0}) {
            // Both surfaces start with the same fill value and have the same pitch. Comparing the
            // whole vectors therefore also catches writes outside the visible rectangles and in
            // the gaps between rows.
            FakeSurface fast(c.surfaceWidth, c.surfaceHeight, extraPitch);
            FakeSurface reference(c.surfaceWidth, c.surfaceHeight, extraPitch);
            {
                ScopedTarget target(&fast);
                DiveBlitImage(dive.instance, dive.buffer, DIVE_BUFFER_SCREEN);
            }
            // The reference gets the image's full width as its row stride, because the record's
            // source width may cover only part of a line. It writes straight into its surface and
            // needs no blit target.
            ReferenceBlit(image, c.imageWidth, setup, palette, reference,
                          smooth ? SmoothSample : NearestSample);
            size_t here = 0;
            for (size_t i = 0; i < fast.pixels.size(); ++i)
                here += fast.pixels[i] != reference.pixels[i];
            if (here)
                std::fprintf(stderr, "%s (pitch +%d): %zu pixels differ\n", c.name, extraPitch,
                             here);
            differing += here;
        }
    }
    somnara::platform::SetSmoothUpscale(false);
    // A count is returned instead of asserting here, so that the death test below can turn the
    // same comparison into an exit code.
    return differing;
}

TEST(DiveBlit, FastPathMatchesTheStraightforwardBlit) {
    EXPECT_EQ(PixelsDifferingFromReference(), 0u);
}

TEST(DiveBlit, SmoothUpscaleMatchesItsBilinearForm) {
    // The table includes shrinking cases too, and with the switch on they are also held to
    // SmoothSample.
    EXPECT_EQ(PixelsDifferingFromReference(true), 0u);
}

TEST(DiveBlit, SmoothUpscaleMixesNeighbours) {
    // 2x1 image, black and white, to 4x1: the samples fall at 1/4 and 3/4 between the centres,
    // so the middle two pixels are a quarter and three quarters white; the ends stay pure.
    DiveImage dive(2, 1);
    std::vector<RGB2> palette(256, RGB2{0, 0, 0, 0});
    palette[1] = {0xFF, 0xFF, 0xFF, 0};
    dive.SetPalette(palette);
    dive.Put({0, 1});
    std::vector<RECTL> rects{{0, 0, 4, 1}};
    SETUP_BLITTER setup = Blitter(2, 1, 4, 1, rects);
    DiveSetupBlitter(dive.instance, &setup);
    FakeSurface wide(4, 1);
    {
        ScopedTarget target(&wide);
        // The switch is thrown after the blitter was set up, so the blit itself has to take notice
        // of it.
        somnara::platform::SetSmoothUpscale(true);
        DiveBlitImage(dive.instance, dive.buffer, DIVE_BUFFER_SCREEN);
        somnara::platform::SetSmoothUpscale(false);
    }
    // The position for column 0 is 1 * 2 * 128 / 4 - 128 = -64, in 1/256 pixel, and is clamped to
    // 0. Column 3 gives 320 and is clamped to 256, the centre of the white pixel.
    EXPECT_EQ(wide.At(0, 0), 0x000000u);
    EXPECT_EQ(wide.At(1, 0), 0x404040u); // 255 * 64 / 256, rounded
    // 255 * 192 / 256 is 191.25, which rounds to 191, or 0xBF.
    EXPECT_EQ(wide.At(2, 0), 0xBFBFBFu);
    EXPECT_EQ(wide.At(3, 0), 0xFFFFFFu);
}

TEST(DiveBlit, SmoothUpscaleAtTheSameSizeIsThePlainBlit) {
    DiveImage dive(13, 7);
    dive.SetPalette(DistinctPalette());
    dive.Put(PatternImage(13, 7));
    std::vector<RECTL> rects{{0, 0, 13, 7}};
    // At equal sizes the smooth position of column d is exactly 256 * d, so the fraction is 0 and
    // no neighbour is mixed in.
    SETUP_BLITTER setup = Blitter(13, 7, 13, 7, rects);
    DiveSetupBlitter(dive.instance, &setup);
    FakeSurface plain(13, 7), smooth(13, 7);
    for (FakeSurface* surface : {&plain, &smooth}) {
        ScopedTarget target(surface);
        somnara::platform::SetSmoothUpscale(surface == &smooth);
        DiveBlitImage(dive.instance, dive.buffer, DIVE_BUFFER_SCREEN);
    }
    somnara::platform::SetSmoothUpscale(false);
    EXPECT_EQ(plain.pixels, smooth.pixels);
}

TEST(DiveBlitDeathTest, SixteenBytePathMatchesTooWhereWiderStoresExist) {
    // In a fresh process, which takes the path chosen at its first blit.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Runs in the child process only. The variable must be set before the first blit there, and
    // the exit code is 0 only if no pixel differs.
    auto narrow = [] {
        setenv("SOMNARA_BLIT_NO_AVX2", "1", 1);
        std::exit(PixelsDifferingFromReference() == 0 ? 0 : 1);
    };
    EXPECT_EXIT(narrow(), ::testing::ExitedWithCode(0), "");
}

TEST(DiveBlit, RefusesWhatItCannotShow) {
    DiveImage dive(4, 4);
    std::vector<RECTL> rects{{0, 0, 4, 4}};
    SETUP_BLITTER setup = Blitter(4, 4, 4, 4, rects);
    setup.fccSrcColorFormat = mmioFOURCC('Y', 'U', 'V', '9');
    EXPECT_EQ(DiveSetupBlitter(dive.instance, &setup), ULONG(DIVE_ERR_SOURCE_FORMAT));
    // The format is put back so that the short length is the only fault left in the record.
    setup.fccSrcColorFormat = FOURCC_LUT8;
    setup.ulStructLen = 8;
    EXPECT_EQ(DiveSetupBlitter(dive.instance, &setup), ULONG(DIVE_ERR_INSUFFICIENT_LENGTH));
    // Both set-ups above were refused, so there is no blitter. Bad handles must still be reported,
    // ahead of the quiet success a blit without a blitter gives.
    EXPECT_EQ(DiveBlitImage(dive.instance, dive.buffer + 1, DIVE_BUFFER_SCREEN),
              ULONG(DIVE_ERR_INVALID_BUFFER_NUMBER));
    EXPECT_EQ(DiveBlitImage(dive.instance + 1000, dive.buffer, DIVE_BUFFER_SCREEN),
              ULONG(DIVE_ERR_INVALID_INSTANCE));
}

} // namespace
