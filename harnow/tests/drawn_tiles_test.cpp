// Clearing the tiles a frame drew in and naming the tiles of two frames, on images whose last
// tiles are cut short.
#include <gtest/gtest.h>

#include <vector>

#include "drawn_tiles.h"

namespace somnara::platform {
bool operator==(const ImageArea& a, const ImageArea& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
} // namespace somnara::platform

namespace {

using namespace somnara::harnow;
using somnara::platform::ImageArea;

TEST(DrawnTiles, ClearingTouchesExactlyTheMarkedTiles) {
    const LONG w = 37, h = 19; // tiles 3 across (16, 16, 5 wide) and 3 down (8, 8, 3 high)
    std::vector<uint8_t> marks(DrawnTileCount(w, h), 0);
    ASSERT_EQ(marks.size(), 9u);
    marks[1] = 1; // columns 16..31, rows 0..7
    marks[8] = 1; // columns 32..36, rows 16..18
    std::vector<BYTE> image(size_t(w * h), 7);
    ClearDrawnTiles(image.data(), w, h, marks.data());
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) {
            const bool cleared = (x >= 16 && x < 32 && y < 8) || (x >= 32 && y >= 16);
            ASSERT_EQ(image[size_t(y * w + x)], cleared ? 0 : 7) << x << "," << y;
        }
}

TEST(DrawnTiles, AreasAreRunsOfTilesDrawnInEitherFrame) {
    const LONG w = 37, h = 19;
    struct Case {
        const char* what;
        std::vector<uint8_t> before, now;
        std::vector<ImageArea> areas;
    };
    const Case cases[] = {
        {"nothing drawn", std::vector<uint8_t>(9), std::vector<uint8_t>(9), {}},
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
        std::vector<ImageArea> areas(MostDrawnAreas(w, h));
        areas.resize(DrawnAreas(c.before.data(), c.now.data(), w, h, areas.data()));
        EXPECT_EQ(areas, c.areas) << c.what;
    }
}

TEST(DrawnTiles, TheMostAreasAreEveryOtherTileDrawn) {
    const LONG w = 37, h = 19;
    const std::vector<uint8_t> before{1, 0, 1, 1, 0, 1, 1, 0, 1}, now(9, 0);
    std::vector<ImageArea> areas(MostDrawnAreas(w, h));
    EXPECT_EQ(DrawnAreas(before.data(), now.data(), w, h, areas.data()), areas.size());
}

} // namespace
