// The plasma frame: the first frames' pixels of both shapes, the phases' drift, the picture's
// periods, and the fast form against the straightforward one.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "plasma_kernel.h"

namespace somnara::plasma {
namespace {

// The image is filled with 0xA5 first, so a pixel the renderer leaves out keeps 165 and shows up
// in the comparisons.
std::vector<BYTE> Render(const WaveTable& table, const PlasmaPhases& phases, LONG width,
                         LONG height) {
    std::vector<BYTE> image(static_cast<size_t>(width) * height, 0xA5);
    RenderPlasmaFrame(table, phases, image.data(), width, height);
    return image;
}

// Replays the drift from the start phases; frame 0 returns them unchanged.
PlasmaPhases PhasesOfFrame(int frame) {
    PlasmaPhases phases = kPlasmaStartPhases;
    for (int f = 0; f < frame; ++f)
        AdvancePlasmaPhases(phases);
    return phases;
}

// One position in one frame, with the value expected from each of the two shapes.
struct Pixel {
    int frame, x, y;
    int jorvel, kessith;
};

TEST(PlasmaFrame, FirstFramesPixelsOfBothShapes) {
    // Each later case moves one thing. Column 1 reads the table at 103 and 198 instead of 100 and
    // 200, row 1 at 102 and 148 instead of 100 and 150, and frame 1 starts from 99, 197, 96 and
    // 152.
    const Pixel cases[] = {
        {0, 0, 0, 244, 164}, // 38 - 58 + 38 - 30 = -12, and 38 + 58 + 38 + 30
        {0, 1, 0, 239, 161},
        {0, 0, 1, 243, 159},
        {1, 0, 0, 245, 173},
    };
    const WaveTable jorvel = BuildWaveTable(SineShape::Signed);
    const WaveTable kessith = BuildWaveTable(SineShape::Absolute);
    for (const Pixel& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "frame " << c.frame << " (" << c.x << ", " << c.y << ")");
        const PlasmaPhases phases = PhasesOfFrame(c.frame);
        // Rows are packed without padding, so in an image 4 wide pixel (0, 1) is byte 4.
        EXPECT_EQ(Render(jorvel, phases, 4, 3)[c.y * 4 + c.x], c.jorvel);
        EXPECT_EQ(Render(kessith, phases, 4, 3)[c.y * 4 + c.x], c.kessith);
    }
}

TEST(PlasmaFrame, PhasesStartAndDrift) {
    PlasmaPhases phases = kPlasmaStartPhases;
    EXPECT_EQ(phases.col1, 100u);
    EXPECT_EQ(phases.col2, 200u);
    EXPECT_EQ(phases.row1, 100u);
    EXPECT_EQ(phases.row2, 150u);
    AdvancePlasmaPhases(phases);
    EXPECT_EQ(phases.col1, 99u);
    EXPECT_EQ(phases.col2, 197u);
    EXPECT_EQ(phases.row1, 96u);
    EXPECT_EQ(phases.row2, 152u);
    // Far below zero the counters keep their low bytes in step.
    for (int f = 1; f < 1000; ++f)
        AdvancePlasmaPhases(phases);
    // One advance was made above and 999 in the loop. 100 - 1000 is -900, whose low byte is 124;
    // 100 - 4000 is -3900, with low byte 196.
    EXPECT_EQ(phases.col1 & 0xFF, static_cast<uint32_t>(100 - 1000) & 0xFF);
    EXPECT_EQ(phases.row1 & 0xFF, static_cast<uint32_t>(100 - 4000) & 0xFF);
}

// Row indices move by 2, so 128 rows make a full turn of 256. One column index moves by 3, which
// shares no factor with 256, so the columns need all 256.
TEST(PlasmaFrame, RepeatsEvery256ColumnsAnd128RowsAnd256Frames) {
    const WaveTable table = BuildWaveTable(SineShape::Signed);
    // Both sizes exceed two periods, so the repeat is checked more than once in each direction.
    const LONG width = 600, height = 300;
    const std::vector<BYTE> image = Render(table, PhasesOfFrame(3), width, height);
    for (LONG y = 0; y < height; ++y) {
        for (LONG x = 0; x < width; ++x) {
            const BYTE value = image[y * width + x];
            if (x >= 256) {
                ASSERT_EQ(value, image[y * width + x - 256]) << x << "," << y;
            }
            if (y >= 128) {
                ASSERT_EQ(value, image[(y - 128) * width + x]) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(Render(table, PhasesOfFrame(3 + 256), width, height), image);
    // The next frame has to differ, otherwise a picture that never moved would pass the check
    // above.
    EXPECT_NE(Render(table, PhasesOfFrame(4), width, height), image);
}

// Negative sums of the signed shape wrap to high indices, as -12 does to 244, and so help it reach
// all 256. Absolute terms only add up: the limit 240 is four times 60.
TEST(PlasmaFrame, AbsoluteShapeNeverDrawsAbove240AndSignedUsesAllIndices) {
    const WaveTable kessith = BuildWaveTable(SineShape::Absolute);
    const WaveTable jorvel = BuildWaveTable(SineShape::Signed);
    std::vector<bool> jorvelSeen(256, false);
    BYTE kessithHighest = 0;
    // Steps of 5 sample 52 of the 256 distinct frames. An image of 256 by 128 holds one whole
    // period, so a larger one would add no new values.
    for (int frame = 0; frame < 256; frame += 5) {
        const PlasmaPhases phases = PhasesOfFrame(frame);
        const std::vector<BYTE> k = Render(kessith, phases, 256, 128);
        kessithHighest = std::max(kessithHighest, *std::max_element(k.begin(), k.end()));
        for (BYTE v : Render(jorvel, phases, 256, 128))
            jorvelSeen[v] = true;
    }
    EXPECT_LE(kessithHighest, 240);
    // The lower bound keeps the check from passing on a picture that is merely dark.
    EXPECT_GT(kessithHighest, 200);
    EXPECT_EQ(std::count(jorvelSeen.begin(), jorvelSeen.end(), true), 256);
}

TEST(PlasmaFrame, OneByOneImageDrawsOnlyItsPixel) {
    const WaveTable table = BuildWaveTable(SineShape::Signed);
    // The bytes on either side are guards: a write before or after the single pixel would change a
    // 7.
    BYTE image[3] = {7, 7, 7};
    RenderPlasmaFrame(table, kPlasmaStartPhases, image + 1, 1, 1);
    EXPECT_EQ(image[0], 7);
    EXPECT_EQ(image[1], 244);
    EXPECT_EQ(image[2], 7);
}

TEST(PlasmaFrame, FastFormMatchesStraightforwardOnManySizesAndFrames) {
    // Widths 255, 256 and 257 lie around the edge of a span, and 513 leaves a last span of one
    // pixel after two full ones.
    const LONG sizes[][2] = {{1, 1},   {2, 3},   {3, 2},   {15, 17}, {31, 1},    {255, 2},
                             {256, 3}, {257, 4}, {300, 7}, {513, 5}, {640, 130}, {1023, 9}};
    for (SineShape shape : {SineShape::Signed, SineShape::Absolute}) {
        const WaveTable table = BuildWaveTable(shape);
        for (const auto& size : sizes) {
            const LONG width = size[0], height = size[1];
            PlasmaPhases phases = kPlasmaStartPhases;
            // The phases advance in the loop header, so the frames skipped by continue still move
            // them.
            for (int frame = 0; frame < 300; ++frame, AdvancePlasmaPhases(phases)) {
                // Compares frames 0 to 3 and then every 23rd up to 299, which is 17 frames for
                // each size.
                if (frame % 23 != 0 && frame > 3) continue;
                // The fill of 1 differs from the 0xA5 used in Render, so a pixel that both forms
                // failed to write would still compare unequal.
                std::vector<BYTE> expected(static_cast<size_t>(width) * height, 1);
                RenderPlasmaFrameReference(table, phases, expected.data(), width, height);
                ASSERT_EQ(Render(table, phases, width, height), expected)
                    << width << "x" << height << " frame " << frame;
            }
        }
    }
}

} // namespace
} // namespace somnara::plasma
