// The fades smooth each frame where it is shown and tell the blitter the tiles the pass changed
// where the indices show: the frames are those the copying form gives, and in a run of the effect
// every pixel whose colour changes lies in the tiles named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "../../framework/tests/area_support.h"
#include "drawing.h"
#include "fade_frame.h"
#include "fade_palette.h"
#include "framework/lit_tiles.h"

namespace {

using namespace somnara::fade;
using namespace somnara::framework;
using somnara::platform::ImageArea;

// Every pixel that shows another colour than in the frame before lies in the areas named.
TEST(LitTiles, AreasHoldEveryPixelWhoseColourChangesInARun) {
    const std::pair<DrawingStyle, MotionRule> variants[] = {
        {DrawingStyle::PolygonOutline, MotionRule::Jitter},
        {DrawingStyle::PolygonOutline, MotionRule::Bounce},
        {DrawingStyle::PlusDots, MotionRule::Jitter},
        {DrawingStyle::PlusDots, MotionRule::Bounce},
    };
    const FadeColours dark{{0, 0, 0}, {255, 80, 0}, {255, 210, 155}}; // the defaults
    const FadeColours bright{{10, 20, 30}, {255, 80, 0}, {255, 210, 155}};
    for (const FadeColours& colours : {dark, bright})
        for (uint8_t fadeLength : {uint8_t{99}, uint8_t{20}})
            for (auto [style, motion] : variants) {
                const LONG w = 157, h = 99, count = 25;
                RGB2 palette[256] = {};
                UploadFadePalette(
                    colours, fadeLength, 49,
                    [](void* p, ULONG first, ULONG n, const RGB2* entries) {
                        std::copy_n(entries, n, static_cast<RGB2*>(p) + first);
                    },
                    palette);
                const unsigned firstLit = FirstLitIndex(palette);
                const auto colour = [&](BYTE v) {
                    return palette[v].bRed << 16 | palette[v].bGreen << 8 | palette[v].bBlue;
                };
                // The frames smoothed where they are shown, beside the same frames copied out.
                std::vector<FadePoint> points(count), copiedPoints(count);
                std::vector<BYTE> shown(size_t(w * h), 0), work(shown.size(), 0),
                    copied(shown.size()), was(shown.size());
                FadeScene scene{style, motion, points.data(), count, Image{shown.data(), w, h},
                                true};
                FadeScene copying{
                    style, motion, copiedPoints.data(), count, Image{work.data(), w, h}, true};
                srandom(3);
                InitialisePoints(points.data(), count, w, h);
                copiedPoints = points;
                std::vector<uint8_t> marks(AreaTileCount(w, h), 0);
                const ChangedTiles changes{w, h, firstLit, kFreshIndex, marks.data()};
                std::vector<ImageArea> areas(MostTileAreas(w, h));
                size_t changedPixels = 0;
                for (int frame = 0; frame < 80; ++frame) {
                    was = shown;
                    srandom(unsigned(frame));
                    RenderFadeFrameInPlace(scene, &changes);
                    srandom(unsigned(frame));
                    RenderFadeFrame(copying, copied.data());
                    ASSERT_EQ(shown, copied) << "frame " << frame;
                    areas.resize(MostTileAreas(w, h));
                    areas.resize(TileAreas(marks.data(), marks.data(), w, h, areas.data()));
                    for (LONG y = 0; y < h; ++y)
                        for (LONG x = 0; x < w; ++x) {
                            const size_t i = size_t(y * w + x);
                            if (colour(shown[i]) == colour(was[i])) continue;
                            ++changedPixels;
                            ASSERT_TRUE(somnara::test::InAnyArea(areas, x, y))
                                << "frame " << frame << " pixel " << x << "," << y;
                        }
                }
                EXPECT_GT(changedPixels, 1000u);
            }
}

} // namespace
