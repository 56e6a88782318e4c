// The blobs: field table samples, palette, placement draws, motion rules, and the fast frame
// against the straightforward one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "blobs_kernel.h"
#include "blobs_kernel_paths.h"

namespace somnara::blobs {
namespace {

// Checks the blob kernel against worked values and against its own plain form. Placement is driven
// by a scripted list of draws, where a test must reset both the script and its read position
// first, while the longer motion and frame runs use the seeded system generator. The table is
// built once and shared read-only by the table and frame tests.
std::vector<long> script;
size_t drawn = 0;
// Once the script is used up it gives 0 and the read position stays put.
long Scripted() {
    return drawn < script.size() ? script[drawn++] : 0;
}
long Seeded() {
    return ::random();
}

const std::vector<BYTE>& Table() {
    // Built on first use, then kept for the remaining tests in the process.
    static const std::vector<BYTE> table = [] {
        std::vector<BYTE> t(kTableBytes);
        BuildBlobTable(t.data());
        return t;
    }();
    return table;
}
BYTE Entry(int u, int v) {
    return Table()[v * kTableWidth + u];
}

TEST(BlobTable, SampleEntries) {
    struct Sample {
        int u, v, value;
    };
    // Covers the centre, its nearest neighbours, two opposite corners and points along the axes,
    // with the fraction cut off each time.
    const Sample samples[] = {
        {160, 100, 255}, {161, 100, 210}, {0, 0, 0},       {319, 199, 0},  // r^2 = 35082 gives 0.29
        {161, 101, 196}, {162, 100, 182}, {170, 100, 117}, {160, 120, 89}, // r^2 2, 4, 100, 400
        {200, 100, 62},  {160, 0, 25},    {0, 100, 6},                     // 1600, 10000, 25600
        {159, 99, 196},  {160, 99, 210},
    };
    for (const Sample& s : samples)
        EXPECT_EQ(Entry(s.u, s.v), s.value) << s.u << "," << s.v;
}

TEST(BlobTable, FieldFallsFromTheCentreAndStaysBelow211) {
    for (int v = 0; v < kTableHeight; ++v) {
        for (int u = 0; u < kTableWidth; ++u) {
            // The centre is the one entry above 210.
            if (u == 160 && v == 100) continue;
            ASSERT_LE(Entry(u, v), 210) << u << "," << v;
            // Symmetric around the centre where both mirror points lie inside the table.
            if (u > 0 && v > 0) {
                ASSERT_EQ(Entry(u, v), Entry(320 - u, 200 - v)) << u << "," << v;
            }
        }
    }
}

TEST(BlobsPalette, RampsPerMixFlags) {
    RGB2 palette[256];
    BuildBlobsPalette(palette, true, false, true); // the default magenta
    auto expect = [&](int i, int r, int g, int b) {
        SCOPED_TRACE(i);
        EXPECT_EQ(palette[i].bRed, r);
        EXPECT_EQ(palette[i].bGreen, g);
        EXPECT_EQ(palette[i].bBlue, b);
        EXPECT_EQ(palette[i].fcOptions, 0);
    };
    expect(0, 0, 0, 0);
    expect(63, 0, 0, 0);
    // The first index of the mix ramp is still black: 8 * (64 - 64) = 0.
    expect(64, 0, 0, 0);
    expect(65, 8, 0, 8);
    expect(95, 248, 0, 248);
    expect(96, 255, 0, 255);
    expect(97, 255, 8, 255);
    expect(127, 255, 248, 255);
    expect(128, 255, 255, 255);
    expect(255, 255, 255, 255);

    // Without a mix colour the first ramp stays black and the second is grey: 8 * (100 - 96) = 32.
    BuildBlobsPalette(palette, false, false, false);
    for (int i = 0; i < 96; ++i)
        expect(i, 0, 0, 0);
    expect(100, 32, 32, 32);
    // With all three mixed the first ramp is grey and already ends in white at 96.
    BuildBlobsPalette(palette, true, true, true);
    expect(70, 48, 48, 48);
    for (int i = 96; i < 256; ++i)
        expect(i, 255, 255, 255);
}

TEST(BlobPlacement, FourDrawsPerBlobInOrder) {
    // Four draws per row of a blob: 161 % 160 = 1 gives x = 16, 205 % 100 = 5 gives y = 80, 7 % 4
    // - 2 = 1 and 0 - 2 = -2 give the directions.
    script = {161, 205, 7, 0, 0, 99, 2, 1, 320, 100, 5, 3, 159, 199, 4, 6};
    drawn = 0;
    const Blobs blobs = PlaceBlobs(Scripted);
    EXPECT_EQ(drawn, 16u);
    const Blob expected[] = {
        {16, 80, 1, -2}, {0, 99 * 16, 0, -1}, {0, 0, -1, 1}, {159 * 16, 99 * 16, -2, 0}};
    for (int b = 0; b < kBlobCount; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(blobs[b].x, expected[b].x);
        EXPECT_EQ(blobs[b].y, expected[b].y);
        EXPECT_EQ(blobs[b].dx, expected[b].dx);
        EXPECT_EQ(blobs[b].dy, expected[b].dy);
    }
}

TEST(BlobMotion, BouncesAtTheEdgesOfThePositionRange) {
    Blobs blobs{};
    // At speed 5, x goes from 3 to -7 and y from 4 to -1; both are put back on 0 and turned.
    blobs[0] = {2544, 1584, 2, 2};
    blobs[1] = {3, 4, -2, -1};
    blobs[2] = {100, 200, 0, 0};
    blobs[3] = {2540, 1580, 1, 1};
    MoveBlobs(blobs, 5);
    EXPECT_EQ(blobs[0].x, 2544);
    EXPECT_EQ(blobs[0].dx, -2);
    EXPECT_EQ(blobs[0].y, 1584);
    EXPECT_EQ(blobs[0].dy, -2);
    EXPECT_EQ(blobs[1].x, 0);
    EXPECT_EQ(blobs[1].dx, 2);
    EXPECT_EQ(blobs[1].y, 0);
    EXPECT_EQ(blobs[1].dy, 1);
    EXPECT_EQ(blobs[2].x, 100); // a drawn 0 moves only from the next frame on
    EXPECT_EQ(blobs[2].dx, 1);
    EXPECT_EQ(blobs[2].dy, 1);
    EXPECT_EQ(blobs[3].x, 2544); // 2545, put back on the edge
    EXPECT_EQ(blobs[3].dx, -1);
    EXPECT_EQ(blobs[3].y, 1584);
    EXPECT_EQ(blobs[3].dy, -1);
    MoveBlobs(blobs, 5);
    EXPECT_EQ(blobs[2].x, 105);
    EXPECT_EQ(blobs[2].y, 205);
    // The turned blob leaves the edge at once: 2544 - 5.
    EXPECT_EQ(blobs[3].x, 2539);
}

TEST(BlobMotion, SpeedZeroHoldsEveryBlob) {
    Blobs blobs{};
    // Mixes a zero and a non-zero direction: the zero becomes 1 even though nothing moves, the -2
    // stays.
    blobs[0] = {16, 32, 0, -2};
    Blobs start = blobs;
    for (int frame = 0; frame < 10; ++frame)
        MoveBlobs(blobs, 0);
    for (int b = 0; b < kBlobCount; ++b) {
        EXPECT_EQ(blobs[b].x, start[b].x);
        EXPECT_EQ(blobs[b].y, start[b].y);
    }
    EXPECT_EQ(blobs[0].dx, 1);
    EXPECT_EQ(blobs[0].dy, -2);
}

TEST(BlobMotion, PositionsStayInRangeForAnyStoredSpeed) {
    // The extremes would overflow a 32-bit product with direction 2, and negative speeds drive
    // blobs against their stored direction.
    for (int32_t speed : {1, 5, 50, 3000, -7, INT32_MAX, INT32_MIN}) {
        srandom(static_cast<unsigned>(speed) | 1);
        Blobs blobs = PlaceBlobs(Seeded);
        for (int frame = 0; frame < 5000; ++frame) {
            MoveBlobs(blobs, speed);
            for (const Blob& b : blobs) {
                ASSERT_TRUE(b.x >= 0 && b.x <= kMaxX) << speed << " frame " << frame;
                ASSERT_TRUE(b.y >= 0 && b.y <= kMaxY) << speed << " frame " << frame;
                // Directions are checked after a move, so a zero from placement has already been
                // replaced.
                ASSERT_TRUE(b.dx != 0 && std::abs(b.dx) <= 2);
                ASSERT_TRUE(b.dy != 0 && std::abs(b.dy) <= 2);
            }
        }
    }
}

TEST(BlobsFrame, FourBlobsOnOnePointGiveWhiteAtTheirCentre) {
    Blobs blobs{};
    // The extra 7 and 15 sixteenths are dropped by the shift, leaving pixel (10, 20).
    for (Blob& b : blobs)
        b = {10 * 16 + 7, 20 * 16 + 15, 1, 1};
    std::vector<BYTE> image(kImageBytes);
    RenderBlobsFrame(Table().data(), blobs, image.data());
    // The table centre shows at column 160 - 10 and row 100 - 20. Four equal entries average to
    // themselves, so the centre is 255 and its neighbour 210.
    EXPECT_EQ(image[(100 - 20) * kImageWidth + (160 - 10)], 255);
    EXPECT_EQ(image[(100 - 20) * kImageWidth + (160 - 11)], 210);
    EXPECT_EQ(image[0], 0 + Entry(10, 20));
}

TEST(BlobsFrame, FastFormMatchesStraightforward) {
    std::vector<Blobs> cases;
    // Puts the windows at the four extremes of the position range, which reach the outermost table
    // entries a frame can read.
    Blobs corners{};
    corners[0] = {0, 0, 1, 1};
    corners[1] = {kMaxX, kMaxY, 1, 1};
    corners[2] = {0, kMaxY, 1, 1};
    corners[3] = {kMaxX, 0, 1, 1};
    cases.push_back(corners);
    srandom(77);
    Blobs moving = PlaceBlobs(Seeded);
    for (int frame = 0; frame < 2000; ++frame) {
        // Keeps every 13th state of a run whose speed cycles through 1..50, so windows start at
        // varied columns.
        if (frame % 13 == 0) cases.push_back(moving);
        MoveBlobs(moving, 1 + frame % 50);
    }
    std::vector<std::pair<const char*, void (*)(const BYTE*, const Blobs&, BYTE*)>> forms = {
        {"chosen", RenderBlobsFrame}};
#if defined(__x86_64__)
    forms.push_back({"sse2", RenderBlobsFrameSse2});
    // The AVX2 form may run only where the processor has those instructions.
    if (CanRenderBlobsWithAvx2()) forms.push_back({"avx2", RenderBlobsFrameAvx2});
#endif
    for (auto [name, render] : forms) {
        for (size_t i = 0; i < cases.size(); ++i) {
            // Different fill values make a byte that neither form wrote show up as a mismatch.
            std::vector<BYTE> expected(kImageBytes, 1), actual(kImageBytes, 2);
            RenderBlobsFrameReference(Table().data(), cases[i], expected.data());
            render(Table().data(), cases[i], actual.data());
            ASSERT_EQ(actual, expected) << name << " case " << i;
        }
    }
}

} // namespace
} // namespace somnara::blobs
