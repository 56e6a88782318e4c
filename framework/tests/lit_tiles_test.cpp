// The lit tiles of frames: found as a pixel-by-pixel look finds them, on images whose last tiles
// are cut short, and the first index that shows a colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "framework/lit_tiles.h"

namespace {

using namespace somnara::framework;

// The marks as one look at each pixel finds them.
std::vector<uint8_t> LitTilesByPixel(const std::vector<BYTE>& image, LONG w, LONG h,
                                     unsigned firstLit) {
    const LONG across = (w + kAreaTileWidth - 1) / kAreaTileWidth;
    std::vector<uint8_t> marks(AreaTileCount(w, h), 0);
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x)
            if (image[size_t(y * w + x)] >= firstLit)
                marks[size_t(y / kAreaTileHeight * across + x / kAreaTileWidth)] = 1;
    return marks;
}

TEST(LitTiles, MarksAreTheTilesHoldingALitIndex) {
    std::mt19937 random(7);
    for (auto [w, h] : {std::pair<LONG, LONG>{37, 19}, {16, 8}, {1, 1}, {15, 9}, {320, 200}})
        for (unsigned firstLit : {0u, 1u, 100u, 200u, 255u, 256u})
            for (int lit : {0, 1, 40}) { // lit pixels among the dark ones
                SCOPED_TRACE(testing::Message()
                             << w << "x" << h << " from " << firstLit << ", " << lit << " lit");
                std::vector<BYTE> image(size_t(w * h));
                for (BYTE& v : image)
                    v = BYTE(random() % std::max(firstLit, 1u));
                for (int k = 0; k < lit && firstLit <= 255; ++k)
                    image[random() % image.size()] = BYTE(firstLit + random() % (256 - firstLit));
                std::vector<uint8_t> marks(AreaTileCount(w, h), 9);
                MarkLitTiles(image.data(), w, h, firstLit, marks.data());
                EXPECT_EQ(marks, LitTilesByPixel(image, w, h, firstLit));
            }
}

TEST(LitTiles, FirstLitIndexIsTheFirstColourThatIsNotBlack) {
    RGB2 palette[256] = {};
    EXPECT_EQ(FirstLitIndex(palette), 256u);
    palette[255].bBlue = 1;
    EXPECT_EQ(FirstLitIndex(palette), 255u);
    palette[3].fcOptions = 1; // not a colour
    palette[200].bRed = 9;
    EXPECT_EQ(FirstLitIndex(palette), 200u);
    palette[0].bGreen = 1;
    EXPECT_EQ(FirstLitIndex(palette), 0u);
}

} // namespace
