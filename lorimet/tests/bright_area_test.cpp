// The bounds of the picture's pixels of 128 and more, which are all that can show a colour.
#include <gtest/gtest.h>

#include <vector>

#include "bright_area.h"
#include "line_kernel.h"

namespace {

using namespace somnara::lorimet;

// Each case lights a few pixels in a black picture and compares the rectangle from BrightArea with
// the expected one. Right and bottom are exclusive, and the left and right sides fall on multiples
// of 8.
struct Lit {
    LONG x, y;
    BYTE value;
};

TEST(BrightArea, BoundsThePixelsOf128AndMoreInGroupsOf8) {
    struct Case {
        const char* what;
        std::vector<Lit> lit;
        ULONG left, top, right, bottom;
    };
    // In the last case columns 100 and 101 share the group 96..103, giving 96 and 104; row 60
    // gives bottom 61, and the 90 is too dark to count.
    const Case cases[] = {
        {"all dark, 127 included", {{5, 5, 127}, {319, 239, 1}}, 0, 0, 0, 0},
        {"one pixel", {{9, 3, 128}}, 8, 3, 16, 4},
        {"the corners", {{0, 0, 255}, {319, 239, 200}}, 0, 0, 320, 240},
        {"dark ones do not widen it",
         {{100, 50, 245}, {101, 60, 130}, {300, 200, 90}},
         96,
         50,
         104,
         61},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> picture(kImageBytes, 0);
        for (const Lit& p : c.lit)
            picture[size_t(p.y * kImageWidth + p.x)] = p.value;
        const somnara::platform::ImageArea a = BrightArea(picture.data());
        EXPECT_EQ(a.left, c.left) << c.what;
        EXPECT_EQ(a.top, c.top) << c.what;
        EXPECT_EQ(a.right, c.right) << c.what;
        EXPECT_EQ(a.bottom, c.bottom) << c.what;
    }
}

} // namespace
