// Our XRGB pixels in the formats of other true-colour visuals: each channel scaled to its mask's
// width (top bits when narrower, bits repeated when wider), written least significant byte first
// and only inside the part asked for; formats that cannot be written are refused.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "display/x11/pixel_format.h"

namespace {

using somnara::platform::display::PixelFormat;
using somnara::platform::display::PixelRect;
using somnara::platform::display::ScaleChannel;

// Checks the conversion from the single channel up to the rectangle. This test pins ScaleChannel
// by its properties and a few worked values; the parameterised one then uses ScaleChannel as the
// reference for Convert, and Convert's checked colours for ConvertRect. A failure here therefore
// makes the later comparisons with ScaleChannel unreliable. The last test covers the mask sets for
// which PixelFormat::Of must return nothing.
TEST(PixelFormat, ChannelsKeepTheirTopBitsAndWhiteStaysWhite) {
    for (int width = 1; width <= 16; ++width) {
        const uint32_t full = (1u << width) - 1;
        EXPECT_EQ(ScaleChannel(0, width), 0u) << width;
        EXPECT_EQ(ScaleChannel(255, width), full) << width;
        for (int value = 0; value < 256; ++value) {
            const uint32_t scaled = ScaleChannel(uint8_t(value), width);
            EXPECT_LE(scaled, full) << width << " " << value;
            // The value's own bits lead: all of them in a wider channel, its top ones in a
            // narrower one.
            const uint32_t leading = width >= 8 ? scaled >> (width - 8) : scaled;
            // At width 5, 0x80 must become 0x80 >> 3 = 0x10; at width 10 the result shifted right
            // by 2 must be 0x80 again.
            const uint32_t expected = width >= 8 ? uint32_t(value) : uint32_t(value) >> (8 - width);
            EXPECT_EQ(leading, expected) << width << " " << value;
            // A brighter input may share its neighbour's result in a narrow channel but must never
            // come out darker.
            if (value > 0) {
                EXPECT_GE(scaled, ScaleChannel(uint8_t(value - 1), width)) << width << " " << value;
            }
        }
    }
    EXPECT_EQ(ScaleChannel(0x80, 10), 0x202u); // 10 bits: 1000 0000 10
    // The value moves up 4 bits to 0xA50 and its own top four bits, 0xA, fill the gap.
    EXPECT_EQ(ScaleChannel(0xA5, 12), 0xA5Au);
    // Width 32 stands apart from the loop because 1u << 32 is undefined.
    EXPECT_EQ(ScaleChannel(0xFF, 32), 0xFFFFFFFFu);
}

// Expected pixels are written out by hand, not computed. In Rgb565, grey is 0x10 << 11 | 0x20 << 5
// | 0x10 = 0x8410.
struct FormatCase {
    const char* name;
    unsigned long red, green, blue;
    int bitsPerPixel;
    uint32_t white, grey, orange; // 0xFFFFFF, 0x808080 and 0xFF8000 in the format
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// FormatCase; without it a failure would dump the struct's raw bytes.
void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.name;
}

const FormatCase kFormats[] = {
    {"Rgb565", 0xF800, 0x7E0, 0x1F, 16, 0xFFFF, 0x8410, 0xFC00},
    {"Bgr565", 0x1F, 0x7E0, 0xF800, 16, 0xFFFF, 0x8410, 0x041F},
    {"Rgb555", 0x7C00, 0x3E0, 0x1F, 16, 0x7FFF, 0x4210, 0x7E00},
    {"Rgb30", 0x3FF00000, 0xFFC00, 0x3FF, 32, 0x3FFFFFFF, 0x20280A02, 0x3FF80800},
    {"Bgr30", 0x3FF, 0xFFC00, 0x3FF00000, 32, 0x3FFFFFFF, 0x20280A02, 0x00080BFF},
    {"Xrgb", 0xFF0000, 0xFF00, 0xFF, 32, 0xFFFFFF, 0x808080, 0xFF8000},
    {"Xbgr", 0xFF, 0xFF00, 0xFF0000, 32, 0xFFFFFF, 0x808080, 0x0080FF},
};

class PixelFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PixelFormats, ConvertsTheColoursAndOnlyThePartAsked) {
    const FormatCase& c = GetParam();
    const auto format = PixelFormat::Of(c.red, c.green, c.blue, c.bitsPerPixel);
    ASSERT_TRUE(format.has_value());
    // Xbgr has the same channel widths and pixel size, so this also shows that the order of the
    // masks counts.
    EXPECT_EQ(format->IsXrgb(), std::string(c.name) == "Xrgb");
    EXPECT_EQ(format->Convert(0x000000), 0u);
    EXPECT_EQ(format->Convert(0xFFFFFF), c.white);
    EXPECT_EQ(format->Convert(0x808080), c.grey);
    EXPECT_EQ(format->Convert(0xFF8000), c.orange);
    EXPECT_EQ(format->Convert(0xAB808080), c.grey) << "the unused top byte is no colour";
    // The tables give what scaling each channel on its own gives, for every value.
    const auto scaled = [](unsigned long mask, int value) {
        // The mask's bit count is the channel width and its trailing zeros are the shift: 0x7E0
        // gives 6 and 5.
        return ScaleChannel(uint8_t(value), std::popcount(mask)) << std::countr_zero(mask);
    };
    for (int v = 0; v < 256; ++v) {
        // The three channels differ for every v, so swapped channels cannot go unnoticed, and each
        // channel still runs through all 256 values.
        const uint32_t pixel = uint32_t(v) << 16 | uint32_t(255 - v) << 8 | uint32_t(v ^ 0x5A);
        ASSERT_EQ(format->Convert(pixel),
                  scaled(c.red, v) | scaled(c.green, 255 - v) | scaled(c.blue, v ^ 0x5A))
            << v;
    }

    // A 4x3 picture, the part 2x2 at (1, 1) converted into a target with padded rows.
    const size_t bytes = size_t(format->BytesPerPixel());
    // The pitch is 11 or 19 bytes, never a multiple of the pixel size, so code that counts target
    // rows in whole pixels would miss. The source pitch passed below is in pixels, the target's in
    // bytes.
    const size_t targetPitch = 4 * bytes + 3;
    const std::vector<uint32_t> source = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, //
                                          0xFFFFFF, 0x808080, 0xFF8000, 0xFFFFFF, //
                                          0xFFFFFF, 0xFF8000, 0xFFFFFF, 0xFFFFFF};
    // No byte of the expected colours is 0xEE in any format of the table, so a byte still holding
    // it was not written.
    std::vector<uint8_t> target(targetPitch * 3, 0xEE);
    format->ConvertRect(source.data(), 4, target.data(), targetPitch, PixelRect{1, 1, 2, 2});
    const auto pixelAt = [&](int x, int y) {
        uint32_t pixel = 0;
        // Building the pixel byte by byte checks the order in memory whatever the host's own byte
        // order, and includes the unused top bits, which must be zero.
        for (size_t b = 0; b < bytes; ++b)
            pixel |= uint32_t(target[size_t(y) * targetPitch + size_t(x) * bytes + b]) << (8 * b);
        return pixel;
    };
    EXPECT_EQ(pixelAt(1, 1), c.grey);
    EXPECT_EQ(pixelAt(2, 1), c.orange);
    EXPECT_EQ(pixelAt(1, 2), c.orange);
    EXPECT_EQ(pixelAt(2, 2), c.white);
    size_t untouched = 0;
    for (const uint8_t byte : target)
        untouched += byte == 0xEE;
    // Four pixels may change: at 16 bits 25 of 33 bytes must remain, at 32 bits 41 of 57, row
    // padding included.
    EXPECT_EQ(untouched, target.size() - 4 * bytes) << "bytes outside the part were written";
}

// The case name becomes part of the test name, so it must be unique and use only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Visuals, PixelFormats, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PixelFormat, RefusesWhatCannotBeWritten) {
    struct Refused {
        const char* why;
        unsigned long red, green, blue;
        int bitsPerPixel;
    };
    // Of is given well-formed masks in the first two cases, so the pixel size alone must refuse
    // them. Further down, 0xFC00 and 0x7E0 share bit 10, and 0x1F800 reaches bit 16, one past a
    // 16-bit pixel.
    const Refused cases[] = {
        {"24 bits per pixel", 0xFF0000, 0xFF00, 0xFF, 24},
        {"8 bits per pixel", 0xE0, 0x1C, 0x03, 8},
        {"a mask with a gap", 0xF400, 0x7E0, 0x1F, 16},
        {"overlapping masks", 0xFC00, 0x7E0, 0x1F, 16},
        {"a mask beyond the pixel", 0x1F800, 0x7E0, 0x1F, 16},
        {"an empty mask", 0, 0x7E0, 0x1F, 16},
    };
    for (const Refused& c : cases)
        EXPECT_FALSE(PixelFormat::Of(c.red, c.green, c.blue, c.bitsPerPixel)) << c.why;
}

} // namespace
