// The cyclic four-ramp palette from the modules' default colours.
#include <gtest/gtest.h>

#include "family.h"
#include "four_color_palette.h"

namespace somnara::plasma {
namespace {

// Expected colours are written red, green, blue, the reverse of the order in which ColorValue is
// initialised.
struct Entry {
    int index;
    int red, green, blue;
};

// The trace names the palette index when a check fails. The callers pass arrays that started
// uninitialised, so the check on fcOptions requires the builder to write that byte too.
void ExpectEntries(const RGB2 (&palette)[256], std::initializer_list<Entry> entries) {
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.index);
        EXPECT_EQ(palette[e.index].bRed, e.red);
        EXPECT_EQ(palette[e.index].bGreen, e.green);
        EXPECT_EQ(palette[e.index].bBlue, e.blue);
        EXPECT_EQ(palette[e.index].fcOptions, 0);
    }
}

// Starts from a zeroed record and goes through the byte pointer that the defaults functions take.
FourColors DefaultColors(void (*applyDefaults)(BYTE*)) {
    PlasmaSettings record{};
    applyDefaults(reinterpret_cast<BYTE*>(&record));
    return RecordColors(record);
}

TEST(FourColorPalette, JorvelDefaultsRunBlackRedGreenBlueAndBack) {
    RGB2 palette[256];
    BuildFourColorPalette(palette, DefaultColors(ApplyJorvelDefaults));
    // A ramp makes 63 steps: 255 / 63 is about 4.05, so entry 1 is 4. The fixed-point step is cut
    // short, which leaves a rising ramp at 254 in entry 63, while a falling one still ends on 0.
    ExpectEntries(palette, {
                               {0, 0, 0, 0},
                               {1, 4, 0, 0},
                               {63, 254, 0, 0},
                               {64, 255, 0, 0},
                               {127, 0, 254, 0},
                               {128, 0, 255, 0},
                               {191, 0, 0, 254},
                               {192, 0, 0, 255},
                               {255, 0, 0, 0},
                           });
}

TEST(FourColorPalette, KessithDefaultsAreBlackUpToTheThirdRamp) {
    RGB2 palette[256];
    BuildFourColorPalette(palette, DefaultColors(ApplyKessithDefaults));
    // The three channels joined by OR are 0 only when each of them is 0.
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(palette[i].bRed | palette[i].bGreen | palette[i].bBlue, 0) << i;
    // The rising third ramp ends one short of 124, 160, 255 in every channel, and entry 192 then
    // has the full colour.
    ExpectEntries(palette, {{191, 123, 159, 254}, {192, 124, 160, 255}, {255, 0, 0, 0}});
}

TEST(FourColorPalette, FluidDefaultsStandOnNeighbouringEntries) {
    RGB2 palette[256];
    BuildFourColorPalette(palette, DefaultColors(ApplyFluidDefaults));
    // The third ramp falls in every channel and so lands exactly on its target, which makes
    // entries 191 and 192 equal.
    ExpectEntries(palette, {{0, 0, 0, 0},
                            {64, 75, 120, 159},
                            {128, 144, 200, 255},
                            {192, 75, 120, 159},
                            {191, 75, 120, 159},
                            {255, 0, 0, 0}});
}

TEST(FourColorPalette, FourEqualColoursGiveOneColour) {
    // In blue, green, red order this is blue 200, green 100, red 0. With equal ends every step is
    // 0, so any drift or fault at a ramp border would show.
    const ColorValue teal{200, 100, 0};
    RGB2 palette[256];
    BuildFourColorPalette(palette, FourColors{{teal, teal, teal, teal}});
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(palette[i].bBlue, 200);
        EXPECT_EQ(palette[i].bGreen, 100);
        EXPECT_EQ(palette[i].bRed, 0);
    }
}

} // namespace
} // namespace somnara::plasma
