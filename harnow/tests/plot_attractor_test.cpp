// The chaos game on tiny images: where the points land, how hits count, and the image edges.
#include <gtest/gtest.h>

#include <vector>

#include "plot_attractor.h"

namespace {

using namespace somnara::harnow;

struct Plot {
    std::vector<uint8_t> choices = std::vector<uint8_t>(kMaxPoints, 0);
    IfsTransform maps[3] = {};
    std::vector<BYTE> image;
    LONG width, height;
    Plot(LONG w, LONG h) : image(size_t(w * h), 0), width(w), height(h) {}
    void Run(LONG count) {
        std::fill(image.begin(), image.end(), 0);
        PlotAttractor(image.data(), PlotParams{choices.data(), maps, count, width / 2, height / 2,
                                               width, height});
    }
    int Lit() const {
        return int(std::count_if(image.begin(), image.end(), [](BYTE v) { return v != 0; }));
    }
    BYTE At(int x, int y) const { return image[size_t(y * width + x)]; }
};

TEST(PlotAttractor, ZeroMapsPutEveryPointOnTheCentre) {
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
    EXPECT_EQ(plot.At(12, 6), 1);
}

TEST(PlotAttractor, HalvesRoundUpward) {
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
    std::vector<BYTE> guarded(size_t(w * h + 2 * 4096), 0xCD);
    std::vector<uint8_t> choices(kMaxPoints);
    for (size_t i = 0; i < choices.size(); ++i)
        choices[i] = uint8_t((i * 7919) % 3);
    IfsTransform maps[3] = {{55705, 0, 0, 55705, 9830400, 9830400},
                            {-55705, 0, 0, 55705, -9830400, 9830400},
                            {0, 55705, -55705, 0, 0, -9830400}};
    BYTE* image = guarded.data() + 4096;
    std::fill(image, image + w * h, 0);
    PlotAttractor(image, PlotParams{choices.data(), maps, kMaxPoints, w / 2, h / 2, w, h});
    for (size_t i = 0; i < 4096; ++i) {
        ASSERT_EQ(guarded[i], 0xCD);
        ASSERT_EQ(guarded[guarded.size() - 1 - i], 0xCD);
    }
}

} // namespace
