// The lit tiles of frames and the tiles a pass changes: found as a pixel-by-pixel look finds them,
// on images whose last tiles are cut short, and the first index that shows a colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "every_pixel_path.h"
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

// The tiles in which a pass turning before into next changes an index while either is lit, or
// leaves one that held the stroke's index, as one look at each pixel finds them.
std::vector<uint8_t> ChangedTilesByPixel(const std::vector<BYTE>& before,
                                         const std::vector<BYTE>& next, LONG w, LONG h,
                                         unsigned firstLit, unsigned stroke) {
    const LONG across = (w + kAreaTileWidth - 1) / kAreaTileWidth;
    std::vector<uint8_t> marks(AreaTileCount(w, h), 0);
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) {
            const size_t i = size_t(y * w + x);
            if ((before[i] != next[i] || before[i] == stroke) &&
                std::max(before[i], next[i]) >= firstLit)
                marks[size_t(y / kAreaTileHeight * across + x / kAreaTileWidth)] = 1;
        }
    return marks;
}

// Marks the changes of next over before in pieces of rows that start and end anywhere, as the
// smoothing's segments and single pixels are, at most longest pixels each.
std::vector<uint8_t> MarkedInPieces(const std::vector<BYTE>& before, const std::vector<BYTE>& next,
                                    LONG w, LONG h, unsigned firstLit, unsigned stroke,
                                    std::mt19937& random, LONG longest) {
    std::vector<uint8_t> marks(AreaTileCount(w, h), 9);
    const ChangedTiles tiles{w, h, firstLit, stroke, marks.data()};
    ClearMarks(tiles);
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w;) {
            const LONG x1 = std::min(w, x + 1 + LONG(random() % longest));
            const size_t at = size_t(y * w + x);
            MarkChanges(next.data() + at, before.data() + at, y, x, x1, tiles);
            x = x1;
        }
    return marks;
}

// Every form the marking can take on this machine.
class MarkingForms : public EveryPixelPath {};
INSTANTIATE_TEST_SUITE_P(Paths, MarkingForms, kEveryPixelPath);

TEST_P(MarkingForms, MarkTheTilesThatChangeWhereTheyShow) {
    std::mt19937 random(11);
    for (auto [w, h] : {std::pair<LONG, LONG>{37, 19}, {16, 8}, {1, 1}, {15, 9}, {961, 20}})
        for (unsigned firstLit : {0u, 1u, 100u, 255u, 256u})
            for (unsigned stroke : {256u, 255u, 7u})
                for (int changes : {0, 1, 60}) {
                    SCOPED_TRACE(testing::Message()
                                 << w << "x" << h << " from " << firstLit << ", stroke " << stroke
                                 << ", " << changes << " changes");
                    std::vector<BYTE> before(size_t(w * h));
                    for (BYTE& v : before)
                        v = BYTE(random());
                    // Black stretches, as away from the trails, and a few unchanged strokes.
                    for (int k = 0; k < 4; ++k) {
                        const size_t at = random() % before.size();
                        std::fill_n(before.begin() + at, std::min<size_t>(80, before.size() - at),
                                    0);
                    }
                    for (int k = 0; k < 3 && stroke <= 255; ++k)
                        before[random() % before.size()] = BYTE(stroke);
                    std::vector<BYTE> next = before;
                    // Dark indices moving among themselves everywhere, a few changes of any kind.
                    for (BYTE& v : next)
                        if (v < firstLit && v != stroke && v != 0) v = BYTE(random() % firstLit);
                    for (int k = 0; k < changes; ++k)
                        next[random() % next.size()] = BYTE(random());
                    // A stretch going black, and one lighting up from black.
                    if (changes > 1) {
                        const size_t dark = random() % next.size(), lit = random() % next.size();
                        std::fill_n(next.begin() + dark, std::min<size_t>(70, next.size() - dark),
                                    0);
                        std::fill_n(before.begin() + lit, std::min<size_t>(70, next.size() - lit),
                                    0);
                    }
                    EXPECT_EQ(MarkedInPieces(before, next, w, h, firstLit, stroke, random, 700),
                              ChangedTilesByPixel(before, next, w, h, firstLit, stroke));
                }
}

// A single change at each pixel in turn is found, wherever the pieces start.
TEST_P(MarkingForms, MarkALoneChangeAnywhere) {
    std::mt19937 random(5);
    const LONG w = 83, h = 9;
    std::vector<BYTE> before(size_t(w * h), 0);
    for (size_t at = 0; at < before.size(); ++at) {
        std::vector<BYTE> next = before;
        next[at] = 200;
        ASSERT_EQ(MarkedInPieces(before, next, w, h, 100, 256, random, 40),
                  ChangedTilesByPixel(before, next, w, h, 100, 256))
            << "pixel " << at;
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
