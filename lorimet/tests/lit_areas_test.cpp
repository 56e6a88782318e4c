// lorimet tells the blitter the tiles its line and glow light in this frame or the last: in a run
// of the effect every pixel whose colour changes lies in them, whatever the line's colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "../../framework/tests/area_support.h"
#include "framework/lit_tiles.h"
#include "framework/tile_areas.h"
#include "line_kernel.h"

namespace {

using namespace somnara::lorimet;
using namespace somnara::framework;
using somnara::platform::ImageArea;

// Plays 150 frames for each of two line colours and compares every pixel's displayed colour with
// the frame before. A pixel that changed must lie in an area built from the tiles lit in either
// frame. Tiles are marked only after drawing and blurring, so they describe the finished picture.
long Random() {
    return ::random();
}

TEST(LitAreas, HoldEveryPixelWhoseColourChangesInARun) {
    for (const ColorValue colour : {ColorValue{0, 0, 255}, ColorValue{10, 200, 30}}) {
        RGB2 palette[256];
        BuildLinePalette(palette, colour);
        // The threshold comes from the palette, so each colour needs its own.
        const unsigned firstLit = FirstLitIndex(palette);
        // Colours are compared, not indexes: two indexes with equal palette entries look alike and
        // need no repainting.
        const auto shown = [&](BYTE v) {
            return palette[v].bRed << 16 | palette[v].bGreen << 8 | palette[v].bBlue;
        };
        srandom(5);
        LineState line = StartLine(Random);
        std::vector<BYTE> picture(kImageBytes, 0), was(kImageBytes);
        std::vector<uint8_t> lit(AreaTileCount(kImageWidth, kImageHeight), 0), litBefore = lit;
        std::vector<ImageArea> areas;
        size_t changedPixels = 0;
        for (int frame = 0; frame < 150; ++frame) {
            was = picture;
            BounceAndMove(line, 20, Random);
            DrawThickLine(picture.data(), line);
            BlurImage(picture.data());
            MarkLitTiles(picture.data(), kImageWidth, kImageHeight, firstLit, lit.data());
            // Sized for the largest possible result first, since TileAreas writes through a bare
            // pointer, then cut to the count it returns.
            areas.resize(MostTileAreas(kImageWidth, kImageHeight));
            areas.resize(
                TileAreas(litBefore.data(), lit.data(), kImageWidth, kImageHeight, areas.data()));
            // This frame's tiles become the previous ones, so a tile that goes dark next is still
            // covered.
            std::swap(lit, litBefore);
            for (LONG y = 0; y < kImageHeight; ++y)
                for (LONG x = 0; x < kImageWidth; ++x) {
                    const size_t i = size_t(y * kImageWidth + x);
                    if (shown(picture[i]) == shown(was[i])) continue;
                    ++changedPixels;
                    ASSERT_TRUE(somnara::test::InAnyArea(areas, x, y))
                        << "frame " << frame << " pixel " << x << "," << y;
                }
        }
        // Without this, a run in which nothing changed would pass.
        EXPECT_GT(changedPixels, 10000u);
    }
}

} // namespace
