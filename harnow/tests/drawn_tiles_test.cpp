// Clearing the tiles a frame drew in, on an image whose last tiles are cut short.
#include <gtest/gtest.h>

#include <vector>

#include "drawn_tiles.h"

namespace {

using namespace somnara::harnow;

TEST(DrawnTiles, ClearingTouchesExactlyTheMarkedTiles) {
    const LONG w = 37, h = 19; // tiles 3 across (16, 16, 5 wide) and 3 down (8, 8, 3 high)
    std::vector<uint8_t> marks(somnara::framework::AreaTileCount(w, h), 0);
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

} // namespace
