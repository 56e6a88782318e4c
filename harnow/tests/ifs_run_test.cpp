// The start of an IFS run: weights and choice table, draw order, the palette, the point count.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "ifs_run.h"

namespace {

using namespace somnara::harnow;

// Checks what a run fixes at its start: the choice table, the motion, the similar count, the
// palette and the clamped point count. Tests of the random parts reseed and replay random() in the
// expected order. Comparing the next draw afterwards shows that exactly the expected number was
// used. Histogram throws on an entry above 2, which is no map.
std::vector<int> Histogram(const std::vector<uint8_t>& choices) {
    std::vector<int> h(3, 0);
    for (uint8_t c : choices)
        h.at(c) += 1;
    return h;
}

TEST(FillChoiceTable, WeightsSelectTheMaps) {
    // 9 is not a map index, so an entry left unfilled makes Histogram throw.
    std::vector<uint8_t> choices(kMaxPoints, 9);
    srandom(1);
    const long next = random();
    srandom(1);
    FillChoiceTable(choices.data(), 0, 0, 0);
    EXPECT_EQ(Histogram(choices), (std::vector<int>{0, 0, kMaxPoints})) << "all weights 0: map 2";
    // With a weight total of 0 there is nothing to take a remainder by. The generator must still
    // stand at its first value after seeding.
    EXPECT_EQ(random(), next) << "and no draws";

    FillChoiceTable(choices.data(), 7, 0, 0);
    EXPECT_EQ(Histogram(choices), (std::vector<int>{kMaxPoints, 0, 0}));

    FillChoiceTable(choices.data(), 50, 0, 50);
    const std::vector<int> h = Histogram(choices);
    EXPECT_EQ(h[1], 0);
    // The spread of 100000 even choices is about 158, so 2000 leaves ample room around 50000.
    EXPECT_NEAR(h[0], kMaxPoints / 2, 2000);
}

TEST(FillChoiceTable, EntryIsTheRemainderAgainstTheWeights) {
    srandom(9);
    std::vector<long> draws(kMaxPoints);
    for (long& d : draws)
        d = random() % 60;
    srandom(9);
    std::vector<uint8_t> choices(kMaxPoints);
    // The weights add up to 60: remainders 0 to 9 give map 0, 10 to 29 map 1, 30 to 59 map 2.
    FillChoiceTable(choices.data(), 10, 20, 30);
    for (LONG i = 0; i < kMaxPoints; ++i) {
        ASSERT_EQ(choices[size_t(i)], draws[size_t(i)] < 10   ? 0
                                      : draws[size_t(i)] < 30 ? 1
                                                              : 2)
            << i;
    }
}

TEST(DrawRunStart, WeightsChoicesMotionThenSimilarCount) {
    srandom(31);
    // The declarators are evaluated from left to right, so a, b and c take the first three draws.
    const long a = random() % 100, b = random() % 100, c = random() % 100;
    std::vector<uint8_t> expectedChoices(kMaxPoints);
    FillChoiceTable(expectedChoices.data(), a, b, c);
    IfsMotion expectedMotion;
    DrawMotion(expectedMotion);
    const int expectedSimilar = int(random() % 4);
    const long next = random();

    srandom(31);
    std::vector<uint8_t> choices(kMaxPoints);
    // A similar count of -1 is outside 0..3, so the test fails if DrawRunStart does not set it.
    IfsRun run{choices.data(), {}, -1};
    DrawRunStart(run);
    EXPECT_EQ(choices, expectedChoices);
    for (int i = 0; i < kParameters; ++i) {
        EXPECT_EQ(run.motion.phase[i], expectedMotion.phase[i]);
        EXPECT_EQ(run.motion.rate[i], expectedMotion.rate[i]);
    }
    EXPECT_EQ(run.similarCount, expectedSimilar);
    EXPECT_EQ(random(), next);
}

// The index is a pixel's hit count modulo 256, so a pixel hit 256 times is black again.
TEST(BuildIfsPalette, CountsToColours) {
    RGB2 palette[256];
    BuildIfsPalette(palette);
    auto rgb = [&](int i) {
        EXPECT_EQ(palette[i].fcOptions, 0);
        return std::vector<int>{palette[i].bRed, palette[i].bGreen, palette[i].bBlue};
    };
    EXPECT_EQ(rgb(0), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(rgb(1), (std::vector<int>{0, 192, 0}));
    EXPECT_EQ(rgb(2), (std::vector<int>{0, 255, 0}));
    for (int i = 3; i <= 7; ++i)
        EXPECT_EQ(rgb(i), (std::vector<int>{255, 255, 0})) << i;
    for (int i = 8; i <= 255; ++i)
        EXPECT_EQ(rgb(i), (std::vector<int>{255, 255, 255})) << i;
}

// The clamp keeps the count within the choice table, whose entry count - 1 is read first; 0 and
// negative counts become 1.
TEST(EffectivePointCount, StoredCountsOutsideTheRangeAreClamped) {
    const std::pair<int32_t, LONG> cases[] = {
        {1, 1},  {20000, 20000}, {100000, 100000}, {0, 1},
        {-7, 1}, {INT32_MIN, 1}, {100001, 100000}, {INT32_MAX, 100000},
    };
    for (auto [stored, effective] : cases)
        EXPECT_EQ(EffectivePointCount(stored), effective) << stored;
}

} // namespace
