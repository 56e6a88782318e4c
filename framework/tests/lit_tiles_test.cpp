// The lit tiles of frames and the tiles a copy changes: found as a pixel-by-pixel look finds them,
// on images whose last tiles are cut short, and the first index that shows a colour.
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

// The tiles in which a copy of next over before changes an index while either is lit, as one look
// at each pixel finds them.
std::vector<uint8_t> ChangedTilesByPixel(const std::vector<BYTE>& before,
                                         const std::vector<BYTE>& next, LONG w, LONG h,
                                         unsigned firstLit) {
    const LONG across = (w + kAreaTileWidth - 1) / kAreaTileWidth;
    std::vector<uint8_t> marks(AreaTileCount(w, h), 0);
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) {
            const size_t i = size_t(y * w + x);
            if (before[i] != next[i] && std::max(before[i], next[i]) >= firstLit)
                marks[size_t(y / kAreaTileHeight * across + x / kAreaTileWidth)] = 1;
        }
    return marks;
}

// Copied in pieces that start and end anywhere in a row, as the smoothing's segments do.
TEST(LitTiles, CopyMarksTheTilesItChangesWhereTheyShow) {
    std::mt19937 random(11);
    for (auto [w, h] : {std::pair<LONG, LONG>{37, 19}, {16, 8}, {1, 1}, {15, 9}, {961, 20}})
        for (unsigned firstLit : {0u, 1u, 100u, 255u, 256u})
            for (int changes : {0, 1, 60}) {
                SCOPED_TRACE(testing::Message() << w << "x" << h << " from " << firstLit << ", "
                                                << changes << " changes");
                std::vector<BYTE> before(size_t(w * h));
                for (BYTE& v : before)
                    v = BYTE(random());
                std::vector<BYTE> next = before;
                // Dark indices moving among themselves everywhere, a few changes of any kind.
                for (BYTE& v : next)
                    if (v < firstLit) v = BYTE(random() % firstLit);
                for (int k = 0; k < changes; ++k)
                    next[random() % next.size()] = BYTE(random());
                std::vector<BYTE> copy = before;
                std::vector<uint8_t> marks(AreaTileCount(w, h), 9);
                const ChangedTiles tiles{w, h, firstLit, marks.data()};
                ClearMarks(tiles);
                for (size_t from = 0; from < next.size();) {
                    const size_t count = std::min(next.size() - from, size_t(1 + random() % 700));
                    CopyMarkingChanges(copy.data(), next.data(), from, count, tiles);
                    from += count;
                }
                EXPECT_EQ(copy, next);
                EXPECT_EQ(marks, ChangedTilesByPixel(before, next, w, h, firstLit));
            }
}

// A single change at each pixel in turn is found, wherever the pieces of the copy start.
TEST(LitTiles, CopyMarksALoneChangeAnywhere) {
    std::mt19937 random(5);
    const LONG w = 53, h = 9;
    std::vector<BYTE> before(size_t(w * h), 0);
    for (size_t at = 0; at < before.size(); ++at) {
        std::vector<BYTE> next = before, copy = before;
        next[at] = 200;
        std::vector<uint8_t> marks(AreaTileCount(w, h));
        const ChangedTiles tiles{w, h, 100, marks.data()};
        ClearMarks(tiles);
        for (size_t from = 0; from < next.size();) {
            const size_t count = std::min(next.size() - from, size_t(1 + random() % 40));
            CopyMarkingChanges(copy.data(), next.data(), from, count, tiles);
            from += count;
        }
        ASSERT_EQ(marks, ChangedTilesByPixel(before, next, w, h, 100)) << "pixel " << at;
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
