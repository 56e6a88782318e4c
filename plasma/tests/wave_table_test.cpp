// The sine table of both shapes: its telling entries, its range and its symmetry.
#include <gtest/gtest.h>

#include "wave_table.h"

namespace somnara::plasma {
namespace {

// Checks BuildWaveTable at chosen entries and then over the whole table, in both shapes. The
// signed table is compared as a raw byte and again as int8_t, while the absolute table must hold
// the magnitudes. Index 3 pins the truncation: 60 times the sine is about 4.4 and is stored as 4.
struct TellingEntry {
    int index;
    int signedValue;
    // The low byte of signedValue: -30 is stored as 256 - 30 = 226, or 0xE2.
    uint8_t signedByte;
    int absoluteValue;
};

TEST(WaveTable, TellingEntriesOfBothShapes) {
    const TellingEntry cases[] = {
        {0, 0, 0x00, 0},
        {1, 1, 0x01, 1},
        {3, 4, 0x04, 4},
        {32, 42, 0x2A, 42},
        {100, 38, 0x26, 38},
        {128, 0, 0x00, 0},
        {129, -1, 0xFF, 1},
        {150, -30, 0xE2, 30},
        {160, -42, 0xD6, 42},
        {200, -58, 0xC6, 58},
        {255, -1, 0xFF, 1},
        // The peaks, formed in double precision, come out at full height.
        {64, 60, 0x3C, 60},
        {192, -60, 0xC4, 60},
    };
    const WaveTable signedTable = BuildWaveTable(SineShape::Signed);
    const WaveTable absoluteTable = BuildWaveTable(SineShape::Absolute);
    for (const TellingEntry& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(signedTable[c.index], c.signedByte);
        EXPECT_EQ(static_cast<int8_t>(signedTable[c.index]), c.signedValue);
        EXPECT_EQ(absoluteTable[c.index], c.absoluteValue);
    }
}

TEST(WaveTable, SignsAndRanges) {
    const WaveTable signedTable = BuildWaveTable(SineShape::Signed);
    const WaveTable absoluteTable = BuildWaveTable(SineShape::Absolute);
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        const int value = static_cast<int8_t>(signedTable[i]);
        // Truncation makes no further zeros: next to a crossing, 60 times the sine is about 1.47
        // in magnitude, which still leaves 1 or -1.
        if (i == 0 || i == 128)
            EXPECT_EQ(value, 0);
        else if (i < 128)
            EXPECT_GT(value, 0);
        else
            EXPECT_LT(value, 0);
        EXPECT_LE(std::abs(value), 60);
        EXPECT_EQ(absoluteTable[i], std::abs(value));
    }
}

} // namespace
} // namespace somnara::plasma
