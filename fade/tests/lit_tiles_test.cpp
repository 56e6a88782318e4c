// The lit tiles of fade frames: found as a pixel-by-pixel look finds them, on images whose last
// tiles are cut short, and covering every pixel whose colour changes in a run of the effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "fade_frame.h"
#include "fade_palette.h"
#include "lit_tiles.h"

namespace {

using namespace somnara::fade;
using namespace somnara::framework;
using somnara::framework::Image;
using somnara::platform::ImageArea;

// The marks as one look at each pixel finds them.
std::vector<uint8_t> LitTilesByPixel(const std::vector<BYTE>& image, LONG w, LONG h,
                                     unsigned firstLit) {
    // Rounds up, so a cut-off last column still counts as a tile: a width of kAreaTileWidth + 1
    // gives 2.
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
    // The sizes include a single pixel and images whose sides differ by one from 16 and 8.
    for (auto [w, h] : {std::pair<LONG, LONG>{37, 19}, {16, 8}, {1, 1}, {15, 9}, {320, 200}})
        for (unsigned firstLit : {0u, 1u, 100u, 200u, 255u, 256u})
            for (int lit : {0, 1, 40}) { // lit pixels among the dark ones
                SCOPED_TRACE(testing::Message()
                             << w << "x" << h << " from " << firstLit << ", " << lit << " lit");
                std::vector<BYTE> image(size_t(w * h));
                // Background values stay below firstLit. For firstLit 0 the divisor becomes 1
                // instead of 0, and the resulting zeros count as lit.
                for (BYTE& v : image)
                    v = BYTE(random() % std::max(firstLit, 1u));
                // Skipped for 256, where the divisor would be 0. For 100 the values are 100 +
                // 0..155, so 100..255. The same pixel may be drawn twice, so the count is an upper
                // bound.
                for (int k = 0; k < lit && firstLit <= 255; ++k)
                    image[random() % image.size()] = BYTE(firstLit + random() % (256 - firstLit));
                // Starting from 9 shows that MarkLitTiles writes the dark tiles too: a mark it
                // left alone would differ from the expected 0.
                std::vector<uint8_t> marks(AreaTileCount(w, h), 9);
                MarkLitTiles(image.data(), w, h, firstLit, marks.data());
                EXPECT_EQ(marks, LitTilesByPixel(image, w, h, firstLit));
            }
}

// The palette gains colours step by step, and the lowest index that is not black must win. A
// palette that is wholly black gives 256, one past the last index.
TEST(LitTiles, FirstLitIndexIsTheFirstColourThatIsNotBlack) {
    RGB2 palette[256] = {};
    EXPECT_EQ(FirstLitIndex(palette), 256u);
    palette[255].bBlue = 1;
    EXPECT_EQ(FirstLitIndex(palette), 255u);
    // Index 3 stays black despite this, so the answer must move to 200, not 3.
    palette[3].fcOptions = 1; // not a colour
    palette[200].bRed = 9;
    EXPECT_EQ(FirstLitIndex(palette), 200u);
    palette[0].bGreen = 1;
    EXPECT_EQ(FirstLitIndex(palette), 0u);
}

// Every pixel that shows another colour than in the frame before lies in the areas named.
TEST(LitTiles, AreasHoldEveryPixelWhoseColourChangesInARun) {
    const std::pair<DrawingStyle, MotionRule> variants[] = {
        {DrawingStyle::PolygonOutline, MotionRule::Jitter},
        {DrawingStyle::PolygonOutline, MotionRule::Bounce},
        {DrawingStyle::PlusDots, MotionRule::Jitter},
        {DrawingStyle::PlusDots, MotionRule::Bounce},
    };
    // The components stand in the order blue, green, red. The second set differs in its first
    // colour alone, which is not black.
    const FadeColours dark{{0, 0, 0}, {255, 80, 0}, {255, 210, 155}}; // the defaults
    const FadeColours bright{{10, 20, 30}, {255, 80, 0}, {255, 210, 155}};
    for (const FadeColours& colours : {dark, bright})
        for (uint8_t fadeLength : {uint8_t{99}, uint8_t{20}})
            for (auto [style, motion] : variants) {
                const LONG w = 157, h = 99, count = 25;
                RGB2 palette[256] = {};
                // The palette array travels through as the callback's void pointer, and the
                // callback copies the entries to their place in it.
                UploadFadePalette(
                    colours, fadeLength, 49,
                    [](void* p, ULONG first, ULONG n, const RGB2* entries) {
                        std::copy_n(entries, n, static_cast<RGB2*>(p) + first);
                    },
                    palette);
                const unsigned firstLit = FirstLitIndex(palette);
                // Compares colours rather than indices, because different indices may look the
                // same, as two black ones do. fcOptions is left out.
                const auto colour = [&](BYTE v) {
                    return palette[v].bRed << 16 | palette[v].bGreen << 8 | palette[v].bBlue;
                };
                std::vector<FadePoint> points(count);
                // work carries the picture from frame to frame, while shown receives the output;
                // both start at index 0.
                std::vector<BYTE> work(size_t(w * h), 0), shown(work.size(), 0), was(work.size());
                FadeScene scene{style, motion, points.data(), count, Image{work.data(), w, h},
                                true};
                srandom(3);
                InitialisePoints(points.data(), count, w, h);
                // No tile counts as lit before the first frame.
                std::vector<uint8_t> lit(AreaTileCount(w, h), 0), litBefore = lit;
                std::vector<ImageArea> areas(MostTileAreas(w, h));
                size_t changedPixels = 0;
                for (int frame = 0; frame < 80; ++frame) {
                    was = shown;
                    RenderFadeFrame(scene, shown.data());
                    // The last frame's marks become litBefore, and the older ones are overwritten
                    // by the next call.
                    std::swap(lit, litBefore);
                    MarkLitTiles(shown.data(), w, h, firstLit, lit.data());
                    // The line below shrinks the vector to the areas found, so it needs its full
                    // room back before TileAreas writes again.
                    areas.resize(MostTileAreas(w, h));
                    // Both sets of marks are needed: a pixel that has just gone black may lie in a
                    // tile that was lit in the frame before only.
                    areas.resize(TileAreas(litBefore.data(), lit.data(), w, h, areas.data()));
                    for (LONG y = 0; y < h; ++y)
                        for (LONG x = 0; x < w; ++x) {
                            const size_t i = size_t(y * w + x);
                            if (colour(shown[i]) == colour(was[i])) continue;
                            ++changedPixels;
                            // Right and bottom are exclusive: an area with left 0 and right 16
                            // holds x = 15 but not 16.
                            ASSERT_TRUE(std::any_of(areas.begin(), areas.end(),
                                                    [&](const ImageArea& a) {
                                                        return ULONG(x) >= a.left &&
                                                               ULONG(x) < a.right &&
                                                               ULONG(y) >= a.top &&
                                                               ULONG(y) < a.bottom;
                                                    }))
                                << "frame " << frame << " pixel " << x << "," << y;
                        }
                }
                // Keeps the test from passing on a picture that hardly changes, where the check
                // above would seldom run.
                EXPECT_GT(changedPixels, 1000u);
            }
}

} // namespace
