// Naming the tiles marked in two frames, on images whose last tiles are cut short.
#include <gtest/gtest.h>

#include <vector>

#include "framework/tile_areas.h"

namespace somnara::platform {
// Checks how TileAreas turns the marks of two frames into pixel rectangles, one for each unbroken
// run in a row of tiles. This comparison sits in ImageArea's own namespace so that
// argument-dependent lookup finds it when vectors of areas are compared.
bool operator==(const ImageArea& a, const ImageArea& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
} // namespace somnara::platform

namespace {

using namespace somnara::framework;
using somnara::platform::ImageArea;

TEST(TileAreas, AreasAreRunsOfTilesMarkedInEitherFrame) {
    const LONG w = 37, h = 19; // tiles 3 across (16, 16, 5 wide) and 3 down (8, 8, 3 high)
    ASSERT_EQ(AreaTileCount(w, h), 9u);
    struct Case {
        const char* what;
        std::vector<uint8_t> before, now;
        std::vector<ImageArea> areas;
    };
    const Case cases[] = {
        {"nothing marked", std::vector<uint8_t>(9), std::vector<uint8_t>(9), {}},
        {"one frame each, joined along the row",
         {1, 0, 0, 0, 0, 0, 0, 0, 0},
         {0, 1, 1, 0, 0, 0, 0, 0, 0},
         {{0, 0, 37, 8}}},
        {"gaps split runs; the last tiles are cut short",
         {1, 0, 1, 0, 0, 0, 0, 0, 1},
         {0, 0, 0, 0, 1, 0, 0, 0, 0},
         {{0, 0, 16, 8}, {32, 0, 37, 8}, {16, 8, 32, 16}, {32, 16, 37, 19}}},
    };
    for (const Case& c : cases) {
        // TileAreas writes through a bare pointer, so the buffer has room for the most areas
        // possible and is then cut to the number returned.
        std::vector<ImageArea> areas(MostTileAreas(w, h));
        areas.resize(TileAreas(c.before.data(), c.now.data(), w, h, areas.data()));
        EXPECT_EQ(areas, c.areas) << c.what;
    }
}

TEST(TileAreas, TheMostAreasAreEveryOtherTileMarked) {
    const LONG w = 37, h = 19;
    // Tiles 0 and 2 of each row are marked: two runs in each of three rows, six areas, which must
    // fill the buffer exactly.
    const std::vector<uint8_t> before{1, 0, 1, 1, 0, 1, 1, 0, 1}, now(9, 0);
    std::vector<ImageArea> areas(MostTileAreas(w, h));
    EXPECT_EQ(TileAreas(before.data(), now.data(), w, h, areas.data()), areas.size());
}

} // namespace
