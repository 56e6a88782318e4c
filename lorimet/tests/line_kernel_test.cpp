// The glowing line: its palette, start draws, bounces, Bresenham pixels and blur values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "line_kernel.h"

namespace somnara::lorimet {
namespace {

// A generator that hands out a scripted sequence and counts the draws.
std::vector<long> script;
// Serves both as the index of the next scripted value and as the number of values taken. Once the
// script is used up, Scripted returns 0 and this stays where it is.
size_t drawn = 0;
long Scripted() {
    return drawn < script.size() ? script[drawn++] : 0;
}
// The script and its position are shared by the tests here, so a new script also sets the position
// back to the start.
void Script(std::vector<long> values) {
    script = std::move(values);
    drawn = 0;
}
// Gives random() the form of a generator that the line functions accept. Tests call srandom first,
// which makes their runs repeatable.
long Seeded() {
    return ::random();
}

using Image = std::vector<BYTE>;
Image Black() {
    return Image(kImageBytes, 0);
}
// Rows are stored one after another with no gap and x is not checked: x = 320 in row 50 would be
// the first pixel of row 51.
BYTE& At(Image& image, int x, int y) {
    return image[y * kImageWidth + x];
}

// Collects the positions of all non-zero pixels, whatever their value. As a set, the result does
// not depend on the order in which a line was drawn. Index 321 becomes x 1, y 1.
std::set<std::pair<int, int>> Lit(const Image& image) {
    std::set<std::pair<int, int>> lit;
    for (int i = 0; i < static_cast<int>(kImageBytes); ++i)
        if (image[i]) lit.insert({i % kImageWidth, i / kImageWidth});
    return lit;
}

// Each step below index 255 takes 2 from every colour component, which stops at 0. Index 128 is
// 127 steps down and keeps 255 - 254 = 1 of a full component; the entries below it are black for
// any line colour.
TEST(LinePalette, FadesFromTheLineColourOverTheUpperHalf) {
    RGB2 palette[256];
    BuildLinePalette(palette, {0, 0, 255}); // the default red
    EXPECT_EQ(palette[255].bRed, 255);
    EXPECT_EQ(palette[kLineIndex].bRed, 235);
    EXPECT_EQ(palette[128].bRed, 1); // 255 - 254
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(palette[i].bGreen, 0);
        EXPECT_EQ(palette[i].bBlue, 0);
        EXPECT_EQ(palette[i].fcOptions, 0);
        if (i < 128) {
            EXPECT_EQ(palette[i].bRed, 0);
        }
    }
    BuildLinePalette(palette, {255, 255, 255});
    EXPECT_EQ(palette[kLineIndex].bRed, 235);
    EXPECT_EQ(palette[kLineIndex].bGreen, 235);
    EXPECT_EQ(palette[kLineIndex].bBlue, 235);
    // The colour is given as blue, green, red. Index 240 is 15 steps below the top, so each
    // component loses 30: green goes from 100 to 70, while blue 10 and red 30 end at 0.
    BuildLinePalette(palette, {10, 100, 30});
    EXPECT_EQ(palette[250].bBlue, 0); // 10 - 10
    EXPECT_EQ(palette[240].bBlue, 0); // not below 0
    EXPECT_EQ(palette[240].bGreen, 70);
    EXPECT_EQ(palette[240].bRed, 0);
    BuildLinePalette(palette, {0, 0, 0});
    for (const RGB2& e : palette)
        EXPECT_EQ(e.bRed | e.bGreen | e.bBlue, 0);
}

// The first eight draws give the up and down steps of X1, Y1, X2 and Y2 in turn, and the last four
// give the positions. A distinct 99 stands in second place to show that X1's down step ignores its
// draw, though the draw is still used up.
TEST(LineStart, DrawsStepsAndEndsInTheFixedOrder) {
    Script({7, 99, 5, 5, 5, 7, 5, 5, 1000, 1000, 1000, 1000});
    const LineState line = StartLine(Scripted);
    EXPECT_EQ(drawn, 12u);
    const auto& c = line.coordinate;
    EXPECT_EQ(c[X1].stepUp, 4);   // 7 % 4 + 1
    EXPECT_EQ(c[X1].stepDown, 1); // the second draw is discarded
    EXPECT_EQ(c[Y1].stepUp, 2);   // 5 % 2 + 1
    EXPECT_EQ(c[Y1].stepDown, 3); // 5 % 3 + 1
    EXPECT_EQ(c[X2].stepUp, 3);   // 5 % 3 + 1
    EXPECT_EQ(c[X2].stepDown, 4); // 7 % 4 + 1
    EXPECT_EQ(c[Y2].stepUp, 2);
    EXPECT_EQ(c[Y2].stepDown, 3);
    // 1000 % 158 is 52, so x starts at 53; 1000 % 98 is 20, so y starts at 21. The added 1 keeps a
    // start off 0.
    EXPECT_EQ(c[X1].value, 1000 % 158 + 1);
    EXPECT_EQ(c[Y1].value, 1000 % 98 + 1);
    EXPECT_EQ(c[X2].value, 1000 % 158 + 1);
    EXPECT_EQ(c[Y2].value, 1000 % 98 + 1);
    for (const MovingCoordinate& m : c)
        EXPECT_EQ(m.increasing, 0);
}

TEST(LineStart, RangesOverManySeeds) {
    for (unsigned seed = 1; seed < 300; ++seed) {
        srandom(seed);
        const LineState line = StartLine(Seeded);
        const auto& c = line.coordinate;
        ASSERT_TRUE(c[X1].stepUp >= 1 && c[X1].stepUp <= 4) << seed;
        ASSERT_EQ(c[X1].stepDown, 1) << seed;
        ASSERT_TRUE(c[Y1].stepUp >= 1 && c[Y1].stepUp <= 2) << seed;
        ASSERT_TRUE(c[X2].stepDown >= 1 && c[X2].stepDown <= 4) << seed;
        for (int i : {X1, X2})
            ASSERT_TRUE(c[i].value >= 1 && c[i].value <= 158) << seed;
        for (int i : {Y1, Y2})
            ASSERT_TRUE(c[i].value >= 1 && c[i].value <= 98) << seed;
    }
}

// The scripted start puts x at 53 and y at 21, both above the turning point 9. No coordinate
// turns, so the count of draws stays at the 12 used by StartLine.
TEST(LineMotion, FirstFrameMovesEveryCoordinateTowardsZero) {
    Script({7, 99, 5, 5, 5, 7, 5, 5, 1000, 1000, 1000, 1000});
    LineState line = StartLine(Scripted);
    const LineState before = line;
    BounceAndMove(line, 3, Scripted);
    EXPECT_EQ(drawn, 12u); // no bounce, no draw
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(line.coordinate[i].value,
                  before.coordinate[i].value - before.coordinate[i].stepDown);
    EXPECT_EQ(line.coordinate[X1].value, before.coordinate[X1].value - 1);
}

// The fields are value, direction, up step and down step. The turn is decided before the move, so
// the new direction already applies in the same frame. The step redrawn is the one for the
// direction just left: X1 turns down, moves by its old down step to 306, and gets a new up step of
// 10 % 7 + 1 = 4 for its next climb. X2 stands exactly at 310, does not turn and takes no draw,
// which leaves three draws for four coordinates.
TEST(LineMotion, BouncesAtTheLimitsWithStepsDrawnModuloSpeed) {
    LineState line{};
    line.coordinate[X1] = {311, 1, 5, 5}; // above 310: turns down
    line.coordinate[Y1] = {9, 0, 5, 5};   // at 9: turns up
    line.coordinate[X2] = {310, 1, 5, 5}; // at the limit: goes on
    line.coordinate[Y2] = {231, 1, 2, 2}; // above 230: turns down
    Script({10, 20, 30});
    BounceAndMove(line, 7, Scripted);
    EXPECT_EQ(drawn, 3u);
    EXPECT_EQ(line.coordinate[X1].increasing, 0);
    EXPECT_EQ(line.coordinate[X1].stepUp, 10 % 7 + 1);
    EXPECT_EQ(line.coordinate[X1].value, 311 - 5);
    EXPECT_EQ(line.coordinate[Y1].increasing, 1);
    EXPECT_EQ(line.coordinate[Y1].stepDown, 20 % 7 + 1);
    EXPECT_EQ(line.coordinate[Y1].value, 9 + 5);
    EXPECT_EQ(line.coordinate[X2].value, 315);
    EXPECT_EQ(line.coordinate[Y2].stepUp, 30 % 7 + 1);
    EXPECT_EQ(line.coordinate[Y2].value, 229);
}

TEST(LineMotion, SpeedOneGivesSingleSteps) {
    srandom(5);
    LineState line = StartLine(Seeded);
    for (int frame = 0; frame < 5000; ++frame) {
        BounceAndMove(line, 1, Seeded);
        // Start steps may be as large as 4 and stay until a bounce redraws them. The slowest case,
        // x falling from 158 to 9 and then climbing to 311 in single steps, takes about 450
        // frames, so by frame 700 both steps have been redrawn as n % 1 + 1 = 1.
        if (frame > 700) {
            for (const MovingCoordinate& c : line.coordinate) {
                ASSERT_EQ(c.stepUp, 1) << frame;
                ASSERT_EQ(c.stepDown, 1) << frame;
            }
        }
    }
}

// Values outside 1..51 go to the nearer end. The speed is the divisor when steps are drawn, so a 0
// must not get that far.
TEST(LineMotion, StoredSpeedsAreKeptToTheDialogRange) {
    const std::pair<int32_t, int32_t> cases[] = {
        {1, 1}, {3, 3}, {51, 51}, {0, 1}, {-7, 1}, {52, 51}, {INT32_MAX, 51}, {INT32_MIN, 1}};
    for (auto [stored, usable] : cases)
        EXPECT_EQ(UsableSpeed(stored), usable) << stored;
}

// A coordinate at 10 or at its upper limit does not turn yet and may still take one whole step
// beyond. At speed 51 this allows x from -41 to 361, well outside the picture, which is why the
// drawing is run on each frame too.
TEST(LineMotion, CoordinatesStayWithinReachOfTheImageOverManyFrames) {
    for (int32_t speed : {1, 3, 51}) {
        srandom(static_cast<unsigned>(speed));
        LineState line = StartLine(Seeded);
        Image image = Black();
        for (int frame = 0; frame < 20000; ++frame) {
            BounceAndMove(line, speed, Seeded);
            for (int i = 0; i < 4; ++i) {
                const int32_t limit = (i % 2 == 0) ? 310 : 230;
                // The start steps reach 4; later ones the speed.
                ASSERT_GE(line.coordinate[i].value, 10 - std::max(speed, 4)) << frame;
                ASSERT_LE(line.coordinate[i].value, limit + std::max(speed, 4)) << frame;
            }
            DrawThickLine(image.data(), line); // must never write outside the picture
        }
    }
}

TEST(LineMotion, OvershootingEndSuppressesTheLine) {
    LineState line{};
    line.coordinate[X1] = {10, 0, 1, 51};
    line.coordinate[Y1] = {50, 0, 1, 1};
    line.coordinate[X2] = {100, 0, 1, 1};
    line.coordinate[Y2] = {50, 0, 1, 1};
    // X1 at 10 has not reached the turning point 9, so it takes its full step: 10 - 51 = -41. No
    // coordinate turns here, so nothing is drawn from the script and no Script call is needed.
    BounceAndMove(line, 51, Scripted);
    EXPECT_EQ(line.coordinate[X1].value, -41);
    Image image = Black();
    DrawThickLine(image.data(), line);
    EXPECT_TRUE(Lit(image).empty());
    // With the same other three coordinates, moving X1 back inside is enough to make the line
    // appear. An end that is too far out drops the whole line instead of clipping it.
    line.coordinate[X1].value = 2;
    DrawThickLine(image.data(), line);
    EXPECT_FALSE(Lit(image).empty());
}

// End points and the exact pixels expected for them, written near the origin.
struct LineCase {
    int x1, y1, x2, y2;
    std::vector<std::pair<int, int>> pixels;
};

TEST(Bresenham, PixelsOfTypicalLines) {
    const LineCase cases[] = {
        {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {3, 1, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},         // drawn from the smaller x
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}}, // a tie steps diagonally
        {0, 2, 4, 0, {{0, 2}, {1, 1}, {2, 1}, {3, 0}, {4, 0}}},
        {5, 5, 5, 5, {{5, 5}}},
        {2, 0, 2, 3, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}},
        {1, 0, 0, 3, {{1, 0}, {1, 1}, {0, 2}, {0, 3}}},
        {0, 3, 1, 0, {{1, 0}, {1, 1}, {0, 2}, {0, 3}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2);
        Image image = Black();
        // The shift by 10 keeps the small cases away from the edges, so a stray pixel on any side
        // would still land in the picture and show up in Lit. The value 9 just has to differ from
        // the black background.
        BresenhamLine(image.data(), c.x1 + 10, c.y1 + 10, c.x2 + 10, c.y2 + 10, 9);
        std::set<std::pair<int, int>> expected;
        for (auto [x, y] : c.pixels)
            expected.insert({x + 10, y + 10});
        EXPECT_EQ(Lit(image), expected);
        for (auto [x, y] : expected)
            EXPECT_EQ(At(image, x, y), 9);
    }
}

// Each pixel becomes a quarter of the sum of its four neighbours, rounded down; its own old value
// does not count. The pass works in place from the top left, so the left and upper neighbours are
// already new. The pixels above and to the left of the bright one get 245 / 4 = 61, and the bright
// one then gets (61 + 61) / 4 = 30.
TEST(Blur, IsolatedPixelFadesAndSpreadsUpAndLeft) {
    Image image = Black();
    At(image, 100, 100) = kLineIndex;
    BlurImage(image.data());
    EXPECT_EQ(At(image, 100, 100), 30);
    EXPECT_EQ(At(image, 100, 99), 61);
    EXPECT_EQ(At(image, 99, 100), 61);
    EXPECT_EQ(At(image, 101, 100), 11); // (30 + the 15 above it) / 4
    EXPECT_EQ(At(image, 101, 99), 15);
    EXPECT_EQ(At(image, 100, 101), 11); // (15 on its left + 30 above) / 4
}

// Black here means the palette: entries below 128 have no colour. The brightest value falls from
// 190 to 144, which is still visible, and then to 116, which is not.
TEST(Blur, ThickLineFadesToBlackInThreePasses) {
    Image image = Black();
    LineState line{};
    line.coordinate[X1].value = 50;
    line.coordinate[Y1].value = 100;
    line.coordinate[X2].value = 250;
    line.coordinate[Y2].value = 120;
    DrawThickLine(image.data(), line);
    EXPECT_EQ(*std::max_element(image.begin(), image.end()), kLineIndex);
    const BYTE brightest[] = {190, 144, 116};
    for (BYTE expected : brightest) {
        BlurImage(image.data());
        EXPECT_EQ(*std::max_element(image.begin(), image.end()), expected);
    }
}

// The top and bottom rows and the first column keep their values. The last column is blurred like
// the inside, so 200 at the start of row 51 gives 200 / 4 = 50 at the end of row 50.
TEST(Blur, EdgesAreNeverChanged) {
    Image image(kImageBytes);
    for (size_t i = 0; i < kImageBytes; ++i)
        image[i] = static_cast<BYTE>(i * 7 + 3);
    const Image before = image;
    BlurImage(image.data());
    for (int x = 0; x < kImageWidth; ++x) {
        EXPECT_EQ(At(image, x, 0), before[x]);
        EXPECT_EQ(At(image, x, 239), before[239 * kImageWidth + x]);
    }
    for (int y = 0; y < kImageHeight; ++y)
        EXPECT_EQ(At(image, 0, y), before[y * kImageWidth]);
    // The last column reads the first pixel of the next row as its right neighbour.
    Image edge = Black();
    At(edge, 0, 51) = 200;
    BlurImage(edge.data());
    EXPECT_EQ(At(edge, 319, 50), 50);
}

// The thick line includes a copy shifted one pixel right and down, here x 21..41 in row 239. The
// blur leaves that row alone, so the copy does not fade even after ten passes.
TEST(Blur, SecondLineInTheBottomRowKeepsItsValue) {
    LineState line{};
    line.coordinate[X1].value = 20;
    line.coordinate[Y1].value = 238;
    line.coordinate[X2].value = 40;
    line.coordinate[Y2].value = 238;
    Image image = Black();
    DrawThickLine(image.data(), line);
    for (int frame = 0; frame < 10; ++frame)
        BlurImage(image.data());
    for (int x = 21; x <= 41; ++x)
        EXPECT_EQ(At(image, x, 239), kLineIndex) << x;
}

TEST(Blur, FastFormMatchesStraightforward) {
    // Noise, sparse bright pixels, saturation, and a long run of the real effect.
    srandom(11);
    std::vector<Image> starts;
    Image noise(kImageBytes), sparse = Black(), white(kImageBytes, 255);
    for (BYTE& v : noise)
        v = static_cast<BYTE>(::random());
    for (BYTE& v : sparse)
        v = ::random() % 9 == 0 ? kLineIndex : 0;
    // The white image gives the largest possible sum, 4 * 255 = 1020, which does not fit in a
    // byte. The noise covers mixed sums and their rounding.
    starts = {noise, sparse, white};
    for (const Image& start : starts) {
        Image fast = start, reference = start;
        for (int pass = 0; pass < 5; ++pass) {
            BlurImage(fast.data());
            BlurImageReference(reference.data());
            ASSERT_EQ(fast, reference) << "pass " << pass;
        }
    }
    // Both images get the same line, moved once per frame, and are never cleared. A difference in
    // a single pixel would therefore be caught in the frame where it arises.
    srandom(12);
    LineState line = StartLine(Seeded);
    Image fast = Black(), reference = Black();
    for (int frame = 0; frame < 600; ++frame) {
        BounceAndMove(line, 7, Seeded);
        DrawThickLine(fast.data(), line);
        DrawThickLine(reference.data(), line);
        BlurImage(fast.data());
        BlurImageReference(reference.data());
        ASSERT_EQ(fast, reference) << "frame " << frame;
    }
}

} // namespace
} // namespace somnara::lorimet
