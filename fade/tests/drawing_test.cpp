// Polygon outline and plus-shaped dots, on tiny images checked pixel by pixel.
#include <gtest/gtest.h>

#include <vector>

#include "drawing.h"

namespace {

using namespace somnara::fade;
using somnara::framework::Image;

// Gives each test a zeroed image of its own, which the tests draw on and then compare with listed
// pixels or with a second canvas drawn by the framework's line and plus routines. Comparing or
// counting over the whole buffer also catches stray pixels outside the expected shape. Pixels are
// stored row by row, at y * width + x. image() lends a pointer into the vector, so the canvas must
// outlive the Image and the vector must not be resized meanwhile.
struct Canvas {
    LONG width, height;
    std::vector<BYTE> pixels;
    Canvas(LONG w, LONG h) : width(w), height(h), pixels(size_t(w * h), 0) {}
    Image image() { return {pixels.data(), width, height}; }
    int Count(BYTE value) const { return int(std::count(pixels.begin(), pixels.end(), value)); }
    BYTE At(int x, int y) const { return pixels[size_t(y * width + x)]; }
};

// A single corner has no second point to join, yet it must still leave a mark. The count rules out
// extra pixels, and the non-zero velocity must have no influence on drawing.
TEST(DrawOutline, OnePointIsOnePixel) {
    Canvas canvas(50, 50);
    const FadePoint p{25, 30, 1, 1};
    DrawOutline(canvas.image(), &p, 1);
    EXPECT_EQ(canvas.Count(255), 1);
    EXPECT_EQ(canvas.At(25, 30), 255);
}

TEST(DrawOutline, TwoPointsDrawTheSegmentBothWays) {
    // 0 -> 1 and 1 -> 0 differ on the minor axis; both sets are drawn.
    Canvas canvas(50, 50);
    const FadePoint points[] = {{20, 20, 0, 0}, {23, 21, 0, 0}};
    DrawOutline(canvas.image(), points, 2);
    // 0 -> 1 ends one short on the rising minor axis, at (23, 20); 1 -> 0 starts at (23, 21).
    Canvas expected(50, 50);
    // Column 23 appears in two rows, which is why four columns give five pixels; drawing 0 -> 1
    // alone would leave (23, 21) out.
    for (auto [x, y] : {std::pair{20, 20}, {21, 20}, {22, 20}, {23, 20}, {23, 21}}) {
        expected.pixels[size_t(y * 50 + x)] = 255;
    }
    EXPECT_EQ(canvas.pixels, expected.pixels);
}

TEST(DrawOutline, ClosedPolygonIsItsEdgesInOrder) {
    Canvas canvas(60, 60), expected(60, 60);
    const FadePoint points[] = {{20, 20, 0, 0}, {40, 25, 0, 0}, {30, 40, 0, 0}, {22, 33, 0, 0}};
    DrawOutline(canvas.image(), points, 4);
    for (int i = 0; i < 4; ++i) {
        const FadePoint& a = points[i];
        // The remainder closes the polygon: for i = 3 it gives point 0, so the last edge runs from
        // (22, 33) back to (20, 20). The direction counts, because a line and its reverse can set
        // different pixels.
        const FadePoint& b = points[(i + 1) % 4];
        somnara::framework::DrawLine(expected.image(), a.x, a.y, b.x, b.y, 255);
    }
    EXPECT_EQ(canvas.pixels, expected.pixels);
}

// 20 is the lowest coordinate the margin allows a point, so the left and upper arms land on 19 and
// still lie well inside the image.
TEST(DrawDots, PlusAtTheMarginReachesColumn19Only) {
    Canvas canvas(41, 41);
    const FadePoint points[] = {{20, 20, 0, 0}};
    DrawDots(canvas.image(), points, 1);
    EXPECT_EQ(canvas.Count(255), 5);
    for (auto [x, y] : {std::pair{20, 19}, {19, 20}, {20, 20}, {21, 20}, {20, 21}}) {
        EXPECT_EQ(canvas.At(x, y), 255) << x << "," << y;
    }
    for (int y = 0; y < 41; ++y)
        EXPECT_EQ(canvas.At(18, y), 0);
}

TEST(DrawDots, ManyOverlappingDotsWriteTheSameIndex) {
    Canvas canvas(64, 64);
    std::vector<FadePoint> points(255);
    for (size_t i = 0; i < points.size(); ++i) {
        // 7 and 11 share no factor, so the 255 points fall on 77 different centres, each used at
        // least three times. Columns 20..26 and rows 20..30 also lie close enough for the arms of
        // neighbours to overlap.
        points[i] = {int16_t(20 + i % 7), int16_t(20 + i % 11), 0, 0};
    }
    DrawPoints(DrawingStyle::PlusDots, canvas.image(), points.data(), 255);
    Canvas expected(64, 64);
    for (const FadePoint& p : points)
        somnara::framework::StampPlus(expected.image(), p.x, p.y, 255);
    EXPECT_EQ(canvas.pixels, expected.pixels);
    // Every pixel must be exactly 0 or 255: overlapping dots overwrite one another and do not add
    // up.
    EXPECT_EQ(canvas.Count(0) + canvas.Count(255), 64 * 64);
}

} // namespace
