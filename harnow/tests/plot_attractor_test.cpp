// The chaos game on tiny images: where the points land, how hits count, and the image edges.
#include <gtest/gtest.h>

#include <vector>

#include "ifs_run.h"
#include "plot_attractor.h"

namespace {

using namespace somnara::harnow;

// Checks the plotter in two ways. The small cases run hand-made maps through this fixture, whose
// maps and choices start at zero, and look up pixels worked out by hand. The larger ones compare
// whole images and tile marks with a plain one-step-at-a-time version of the same game, both for
// maps drawn as in a real run and for maps that overflow. One more case surrounds the image with
// guard bytes to catch writes outside it.
struct Plot {
    std::vector<uint8_t> choices = std::vector<uint8_t>(kMaxPoints, 0);
    IfsTransform maps[3] = {};
    std::vector<BYTE> image;
    std::vector<uint8_t> drawn;
    LONG width, height;
    Plot(LONG w, LONG h)
        : image(size_t(w * h), 0), drawn(somnara::framework::AreaTileCount(w, h)), width(w),
          height(h) {}
    // Clears the image but leaves the tile marks from earlier runs; the tests that use this look
    // at pixels only.
    void Run(LONG count) {
        std::fill(image.begin(), image.end(), 0);
        PlotAttractor(image.data(), PlotParams{choices.data(), maps, count, width / 2, height / 2,
                                               width, height, drawn.data()});
    }
    // Counts pixels that are not 0, so one hit exactly 256 times has wrapped and counts as unlit.
    int Lit() const {
        return int(std::count_if(image.begin(), image.end(), [](BYTE v) { return v != 0; }));
    }
    BYTE At(int x, int y) const { return image[size_t(y * width + x)]; }
};

TEST(PlotAttractor, ZeroMapsPutEveryPointOnTheCentre) {
    // Hits wrap at 256: 1000 - 3 * 256 = 232, and 257 leaves 1. The centre of 9 x 7 is (4, 3),
    // both halves truncated.
    for (auto [count, value] : {std::pair{1000, 232}, {256, 0}, {257, 1}, {255, 255}}) {
        Plot plot(9, 7);
        plot.Run(count);
        EXPECT_EQ(plot.At(4, 3), value) << count;
        EXPECT_EQ(plot.Lit(), value ? 1 : 0) << count;
    }
}

TEST(PlotAttractor, OnePointIsTheShiftOfTheFirstMapUsed) {
    Plot plot(20, 10);
    plot.choices[0] = 2; // count 1 uses entry 0
    // The point starts at (0, 0), so the 30000 scales contribute nothing and the shift alone
    // places it.
    plot.maps[2] = {30000, 0, 0, 30000, 3 * 65536, -2 * 65536};
    plot.Run(1);
    EXPECT_EQ(plot.Lit(), 1);
    EXPECT_EQ(plot.At(10 + 3, 5 - 2), 1);
}

TEST(PlotAttractor, EntriesAreUsedFromTheTopDown) {
    Plot plot(20, 10);
    plot.choices[1] = 1;                           // first step
    plot.choices[0] = 0;                           // second step
    plot.maps[1] = {0, 0, 0, 0, 4 * 65536, 0};     // to (4, 0)
    plot.maps[0] = {32768, 0, 0, 32768, 0, 65536}; // halve, then one down: (2, 1)
    plot.Run(2);
    EXPECT_EQ(plot.Lit(), 2);
    EXPECT_EQ(plot.At(14, 5), 1);
    // This pixel proves the order: with map 0 first the path would be (0, 1), then (4, 0), and
    // column 12 would stay empty.
    EXPECT_EQ(plot.At(12, 6), 1);
}

TEST(PlotAttractor, HalvesRoundUpward) {
    // Raw 16.16 shifts and the pixel offset expected from (shift + 32768) >> 16: -32768 gives 0,
    // while -32769 gives -1 >> 16 = -1.
    const std::pair<int32_t, int> cases[] = {
        {32768, 1}, {32767, 0}, {-32768, 0}, {-32769, -1}, {98304, 2}, {-98304, -1},
    };
    for (auto [shift, pixels] : cases) {
        Plot plot(11, 3);
        plot.maps[0] = {0, 0, 0, 0, shift, 0};
        plot.Run(1);
        EXPECT_EQ(plot.At(5 + pixels, 1), 1) << shift;
    }
}

TEST(PlotAttractor, PointsOutsideAreNotDrawnButTheGameGoesOn) {
    // Map 1 throws the point far outside; map 0 halves it, which brings it back in after a few
    // steps. The path is (40,0) out, (20,0) out, (10,0) out, (5,0) in, (2.5 -> 3,0) in.
    Plot plot(20, 4);
    plot.choices[4] = 1;
    plot.maps[1] = {0, 0, 0, 0, 40 * 65536, 0};
    plot.maps[0] = {32768, 0, 0, 32768, 0, 0};
    // The centre is (10, 2), so the third position, (10, 0), lands on column 20, one past the
    // last: the upper bound is tested at its exact edge.
    plot.Run(5);
    EXPECT_EQ(plot.Lit(), 2);
    EXPECT_EQ(plot.At(15, 2), 1);
    EXPECT_EQ(plot.At(13, 2), 1);
}

TEST(PlotAttractor, NegativeProductsShiftTowardMinusInfinity) {
    // The first step leaves x = 1 (raw). Then (-1 * 1) >> 16 is -1, not 0, so the second x is
    // -1 - 32768 = -32769, which rounds to pixel -1 (a truncating shift would give pixel 0).
    Plot plot(9, 3);
    plot.choices[1] = 1;
    plot.maps[1] = {0, 0, 0, 0, 1, 0};
    plot.maps[0] = {-1, 0, 0, 0, -32768, 0};
    plot.Run(2);
    EXPECT_EQ(plot.At(4, 1), 1);
    EXPECT_EQ(plot.At(3, 1), 1);
    EXPECT_EQ(plot.Lit(), 2);
}

TEST(PlotAttractor, ManyFramesStayInsideTheImage) {
    // Full-strength maps at every corner of the image; a guard around the image stays untouched.
    const LONG w = 64, h = 48;
    // The 4096 guard bytes on either side equal 64 rows of this image, so a row index somewhat too
    // small or too large still hits them.
    std::vector<BYTE> guarded(size_t(w * h + 2 * 4096), 0xCD);
    std::vector<uint8_t> choices(kMaxPoints);
    // 7919 leaves 2 when divided by 3, so the entries repeat 0, 2, 1 and all three maps take part.
    for (size_t i = 0; i < choices.size(); ++i)
        choices[i] = uint8_t((i * 7919) % 3);
    // 55705 is about 0.85 and 9830400 is 150 pixels, far more than half of 64 x 48, so many points
    // fall outside on different sides.
    IfsTransform maps[3] = {{55705, 0, 0, 55705, 9830400, 9830400},
                            {-55705, 0, 0, 55705, -9830400, 9830400},
                            {0, 55705, -55705, 0, 0, -9830400}};
    BYTE* image = guarded.data() + 4096;
    std::fill(image, image + w * h, 0);
    std::vector<uint8_t> drawn(somnara::framework::AreaTileCount(w, h));
    PlotAttractor(image,
                  PlotParams{choices.data(), maps, kMaxPoints, w / 2, h / 2, w, h, drawn.data()});
    for (size_t i = 0; i < 4096; ++i) {
        ASSERT_EQ(guarded[i], 0xCD);
        ASSERT_EQ(guarded[guarded.size() - 1 - i], 0xCD);
    }
}

// The chaos game exactly as described, in 32-bit registers, one step after the other; each point
// marks the tile it lands in.
void PlotStraightforward(BYTE* image, const PlotParams& p) {
    // The low 32 bits of the shifted product, returned unsigned so that the sums below wrap;
    // signed overflow would be undefined. For m = -1 and v = 1 the result is 0xFFFFFFFF, that is
    // -1.
    auto shifted = [](int32_t m, int32_t v) {
        return static_cast<uint32_t>((static_cast<int64_t>(m) * v) >> 16);
    };
    int32_t x = 0, y = 0;
    for (LONG n = p.count; n > 0; --n) {
        const IfsTransform& m = p.transforms[p.choices[n - 1]];
        const auto nx =
            static_cast<int32_t>(shifted(m.m00, x) + shifted(m.m01, y) + uint32_t(m.tx));
        const auto ny =
            static_cast<int32_t>(shifted(m.m10, x) + shifted(m.m11, y) + uint32_t(m.ty));
        // Assigned only after both new values exist, since ny needs the old x as well.
        x = nx;
        y = ny;
        // The rounding sum wraps too: x = 2147483647 gives -32768 here, where the 64-bit scalar
        // form gives +32768. Both lie outside the images used here, so the results still agree.
        const int32_t px = (static_cast<int32_t>(uint32_t(x) + 32768u) >> 16) + p.centreX;
        const int32_t py = (static_cast<int32_t>(uint32_t(y) + 32768u) >> 16) + p.centreY;
        if (px >= 0 && px < p.width && py >= 0 && py < p.height) {
            image[py * p.width + px] += 1;
            // Tiles are 16 wide and 8 high. In an image 37 wide, three tiles across, pixel (33,
            // 17) marks 2 * 3 + 2 = 8.
            p.drawnTiles[size_t(py / 8) * somnara::framework::AreaTilesAcross(p.width) +
                         size_t(px / 16)] = 1;
        }
    }
}

TEST(PlotAttractor, GivesTheStraightforwardImageOverManyFrames) {
    std::vector<uint8_t> choices(kMaxPoints);
    IfsRun run{choices.data(), {}, 0};
    for (unsigned seed : {1u, 2u, 3u}) {
        srandom(seed);
        DrawRunStart(run);
        // 961 x 541 leaves a last tile column 1 pixel wide and a last tile row 5 high. The motion
        // is not drawn again between sizes, so each size continues the drift of the one before.
        for (auto [w, h] : {std::pair{320, 240}, std::pair{961, 541}, std::pair{1920, 1080}}) {
            std::vector<BYTE> fast(size_t(w * h)), straight(fast.size());
            std::vector<uint8_t> fastTiles(somnara::framework::AreaTileCount(w, h)),
                straightTiles(fastTiles.size());
            IfsTransform maps[kMapCount];
            for (int frame = 0; frame < 20; ++frame) {
                AdvanceMotion(run.motion, run.similarCount);
                BuildTransforms(run.motion, maps);
                // Odd frames use the full 100,000 points, even ones 1, 1995, 3989 and so on, so
                // the walk starts at different entries of the table.
                const LONG count = frame % 2 ? kMaxPoints : 1 + frame * 997;
                std::fill(fast.begin(), fast.end(), 0);
                std::fill(straight.begin(), straight.end(), 0);
                std::fill(fastTiles.begin(), fastTiles.end(), 0);
                std::fill(straightTiles.begin(), straightTiles.end(), 0);
                PlotAttractor(fast.data(), PlotParams{choices.data(), maps, count, w / 2, h / 2, w,
                                                      h, fastTiles.data()});
                PlotStraightforward(straight.data(), PlotParams{choices.data(), maps, count, w / 2,
                                                                h / 2, w, h, straightTiles.data()});
                ASSERT_EQ(fast, straight)
                    << w << "x" << h << " seed " << seed << " frame " << frame;
                ASSERT_EQ(fastTiles, straightTiles)
                    << w << "x" << h << " seed " << seed << " frame " << frame;
            }
        }
    }
}

TEST(PlotAttractor, SumsWrapIn32Bits) {
    // Maps far outside the drifting range, whose sums leave 32 bits: both forms wrap alike.
    std::vector<uint8_t> choices(4096);
    for (size_t i = 0; i < choices.size(); ++i)
        choices[i] = uint8_t(i % 3);
    // Entry 4095 comes first and picks map 0, which puts the point at (INT32_MAX, INT32_MIN). Map
    // 2 follows, and its shifted products, about -2.29e9 each, already exceed 32 bits before they
    // are added.
    const IfsTransform maps[3] = {
        {INT32_MAX, INT32_MIN, 123456789, -987654321, INT32_MAX, INT32_MIN},
        {65536 * 3, 65536 * 2, -65536 * 5, 65536, 1 << 30, -(1 << 30)},
        {-70000, 70000, 90000, -90000, 5, -5}};
    std::vector<BYTE> fast(64 * 64), straight(fast.size());
    std::vector<uint8_t> fastTiles(somnara::framework::AreaTileCount(64, 64)),
        straightTiles(fastTiles.size());
    PlotStraightforward(straight.data(), PlotParams{choices.data(), maps, 4096, 32, 32, 64, 64,
                                                    straightTiles.data()});
    // With SSE4.1 the first entry runs the vector form, so both forms meet the same reference;
    // without it both entries run the scalar one.
    for (auto plot : {PlotAttractor, PlotAttractorScalar}) {
        std::fill(fast.begin(), fast.end(), 0);
        std::fill(fastTiles.begin(), fastTiles.end(), 0);
        plot(fast.data(), PlotParams{choices.data(), maps, 4096, 32, 32, 64, 64, fastTiles.data()});
        EXPECT_EQ(fast, straight);
        EXPECT_EQ(fastTiles, straightTiles);
    }
}

} // namespace
