// The fade palette: layout from the two sliders, the three uploads, and the palette they leave.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "fade_palette.h"

namespace {

using namespace somnara::fade;

// Checks how two slider values, L and M, become a 256-entry palette: black below fadeStart, a ramp
// from First to Middle, then one from Middle to Final. Build passes Recorder::Take to
// UploadFadePalette as the callback and the Recorder as its context, so the uploads land in an
// array in the order they are made. The tests then read colours back through At, and the upload
// ranges where an overlap or an empty ramp matters.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
// GoogleTest finds this by argument-dependent lookup when an expectation fails, so it has to stay
// in the namespace of Rgb.
void PrintTo(const Rgb& c, std::ostream* os) {
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

struct Upload {
    ULONG first, count;
};

// Applies the uploads to a palette the way the video library does, and remembers them.
struct Recorder {
    std::array<RGB2, 256> palette;
    std::vector<Upload> uploads;
    // The 7s give unwritten entries away: At expects fcOptions 0, so reading one that no upload
    // has reached fails the test.
    Recorder() { palette.fill(RGB2{7, 7, 7, 7}); }
    static void Take(void* self, ULONG first, ULONG count, const RGB2* entries) {
        auto& r = *static_cast<Recorder*>(self);
        // A fatal assertion returns from this function only, skipping the copy, and needs it to be
        // void. An empty upload at 256 passes, since 256 + 0 is not above 256.
        ASSERT_LE(first + count, 256u) << "upload beyond the palette";
        for (ULONG i = 0; i < count; ++i)
            r.palette[first + i] = entries[i];
        r.uploads.push_back({first, count});
    }
    Rgb At(int i) const {
        EXPECT_EQ(palette[size_t(i)].fcOptions, 0);
        return {palette[size_t(i)].bRed, palette[size_t(i)].bGreen, palette[size_t(i)].bBlue};
    }
};

// The stored defaults: First black, Middle blue 255 green 80, Final blue 255 green 210 red 155.
const FadeColours kDefaultColours{{0, 0, 0}, {255, 80, 0}, {255, 210, 155}};

Recorder Build(uint8_t l, uint8_t m, const FadeColours& colours = kDefaultColours) {
    Recorder r;
    UploadFadePalette(colours, l, m, Recorder::Take, &r);
    return r;
}

TEST(FadeLayout, EntriesAndMiddleFromTheSliders) {
    struct Case {
        uint8_t l, m;
        LONG n, k, s1, s2;
    };
    // The rows follow N = 255 (L + 1) / 100 and K = N (M + 1) / 100, both rounded down, with the
    // fade starting at 256 - N and the Middle colour K further on. For L 19, M 49: N = 51, K =
    // 2550 / 100 = 25, start 205, Middle 230.
    const Case cases[] = {
        {0, 0, 2, 0, 254, 254},      {19, 49, 51, 25, 205, 230},   {39, 0, 102, 1, 154, 155},
        {49, 49, 127, 63, 129, 192}, {59, 0, 153, 1, 103, 104},    {79, 0, 204, 2, 52, 54},
        {99, 49, 255, 127, 1, 128},  {99, 0, 255, 2, 1, 3},        {99, 99, 255, 255, 1, 256},
        {0, 49, 2, 1, 254, 255},     {250, 200, 255, 255, 1, 256}, // above 99 counts as 99
    };
    for (const Case& c : cases) {
        const FadeLayout layout = ComputeFadeLayout(c.l, c.m);
        EXPECT_EQ(layout.fadeEntries, c.n) << "L " << int(c.l) << " M " << int(c.m);
        EXPECT_EQ(layout.lowerSteps, c.k) << "L " << int(c.l) << " M " << int(c.m);
        EXPECT_EQ(layout.fadeStart, c.s1) << "L " << int(c.l) << " M " << int(c.m);
        EXPECT_EQ(layout.middleIndex, c.s2) << "L " << int(c.l) << " M " << int(c.m);
    }
}

TEST(FadePalette, DefaultSettings) {
    const Recorder r = Build(99, 49);
    EXPECT_EQ(r.At(0), (Rgb{0, 0, 0}));
    EXPECT_EQ(r.At(1), (Rgb{0, 0, 0}));
    EXPECT_EQ(r.At(2), (Rgb{0, 0, 2}));
    // Index 127 is step 126 of 127: blue 255 * 126 / 127 = 252.99 is cut to 252, green 79.4 to 79.
    EXPECT_EQ(r.At(127), (Rgb{0, 79, 252}));
    EXPECT_EQ(r.At(128), (Rgb{0, 80, 255}));
    EXPECT_EQ(r.At(129), (Rgb{1, 81, 255}));
    EXPECT_EQ(r.At(255), (Rgb{154, 209, 255}));
    ASSERT_EQ(r.uploads.size(), 3u);
    EXPECT_EQ(r.uploads[0].first, 0u);
    EXPECT_EQ(r.uploads[0].count, 256u);
    EXPECT_EQ(r.uploads[1].first, 1u);
    // K + 1 = 128 entries, 1 to 128: the lower ramp includes the Middle colour, and the next
    // upload starts by writing that same index again.
    EXPECT_EQ(r.uploads[1].count, 128u);
    EXPECT_EQ(r.uploads[2].first, 128u);
    EXPECT_EQ(r.uploads[2].count, 128u);
}

TEST(FadePalette, ShortestFadeHasOnlyMiddleAndFinal) {
    const Recorder r = Build(0, 0);
    for (int i = 0; i <= 253; ++i)
        ASSERT_EQ(r.At(i), (Rgb{0, 0, 0})) << i;
    EXPECT_EQ(r.At(254), (Rgb{0, 80, 255}));
    EXPECT_EQ(r.At(255), (Rgb{155, 210, 255}));
}

TEST(FadePalette, MiddleAtTheBottom) {
    const Recorder r = Build(99, 0);
    EXPECT_EQ(r.At(0), (Rgb{0, 0, 0}));
    EXPECT_EQ(r.At(1), (Rgb{0, 0, 0}));
    EXPECT_EQ(r.At(2), (Rgb{0, 40, 127}));
    EXPECT_EQ(r.At(3), (Rgb{0, 80, 255}));
    // 3..255 runs on to the Final colour: red 155 over 252 steps.
    EXPECT_EQ(r.At(4), (Rgb{0, 80, 255}));
    EXPECT_EQ(r.At(255), (Rgb{154, 209, 255}));
}

TEST(FadePalette, UpperRampOfOneEntryIsTheMiddleColour) {
    // L = 0, M = 49: N = 2, K = 1, so index 254 is First and 255 the Middle colour.
    const FadeColours colours{{10, 20, 30}, {40, 50, 60}, {200, 210, 220}};
    const Recorder r = Build(0, 49, colours);
    EXPECT_EQ(r.At(253), (Rgb{0, 0, 0}));
    // FadeColours lists blue first and Rgb red first, so {10, 20, 30} reads back as 30, 20, 10.
    EXPECT_EQ(r.At(254), (Rgb{30, 20, 10}));
    EXPECT_EQ(r.At(255), (Rgb{60, 50, 40}));
    ASSERT_EQ(r.uploads.size(), 3u);
    EXPECT_EQ(r.uploads[2].first, 255u);
    EXPECT_EQ(r.uploads[2].count, 1u);
}

TEST(FadePalette, MiddleAtTheTopStopsAtIndex255) {
    // M = 99 puts the Middle colour on index 256: the lower ramp is cut there, the upper is empty.
    const FadeColours colours{{0, 0, 0}, {255, 0, 0}, {9, 9, 9}};
    const Recorder r = Build(99, 99, colours);
    ASSERT_EQ(r.uploads.size(), 3u);
    EXPECT_EQ(r.uploads[1].first, 1u);
    EXPECT_EQ(r.uploads[1].count, 255u);
    EXPECT_EQ(r.uploads[2].first, 256u);
    EXPECT_EQ(r.uploads[2].count, 0u);
    EXPECT_EQ(r.At(0), (Rgb{0, 0, 0}));
    EXPECT_EQ(r.At(1), (Rgb{0, 0, 0}));
    EXPECT_EQ(r.At(2), (Rgb{0, 0, 1}));     // blue 0 -> 255 over 255 steps: one per entry
    EXPECT_EQ(r.At(255), (Rgb{0, 0, 254})); // the Middle colour itself would be index 256
}

TEST(FadePalette, EveryStorableSliderPairStaysInThePalette) {
    for (int l = 0; l <= 99; ++l) {
        for (int m = 0; m <= 99; ++m) {
            const Recorder r = Build(uint8_t(l), uint8_t(m));
            const FadeLayout layout = ComputeFadeLayout(uint8_t(l), uint8_t(m));
            for (int i = 0; i < layout.fadeStart; ++i) {
                ASSERT_EQ(r.At(i), (Rgb{0, 0, 0}));
            }
            // With M = 99, K equals N and the Middle index is 256 whatever L is, one past the last
            // entry At can read.
            if (layout.middleIndex <= 255) {
                ASSERT_EQ(r.At(layout.middleIndex), (Rgb{0, 80, 255})) << l << " " << m;
            }
        }
    }
}

} // namespace
