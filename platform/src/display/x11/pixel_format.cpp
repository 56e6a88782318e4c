// Channel tables built once per format, so that a pixel costs three look-ups and two ors.
#include "display/x11/pixel_format.h"

#include <bit>

namespace somnara::platform::display {
namespace {

// The table of a channel whose mask is one run of set bits; false for any other mask.
bool ChannelTable(unsigned long mask, std::array<uint32_t, 256>& table) {
    // Zero has to go before the shift is taken: countr_zero would give the full width of the type,
    // and shifting by that is undefined.
    if (mask == 0 || mask > 0xFFFFFFFFul) return false;
    const int shift = std::countr_zero(mask);
    const unsigned long run = mask >> shift;
    // Adding one to an unbroken run carries past its top bit, so the two share nothing: 0b111 and
    // 0b1000 give 0, while 0b101 and 0b110 leave 0b100.
    if ((run & (run + 1)) != 0) return false; // a gap in the mask
    const int width = std::popcount(run);
    // With the mask 0xF800 the shift is 11 and the width 5, so 0xFF becomes 0x1F and is stored as
    // 0xF800.
    for (int value = 0; value < 256; ++value)
        table[value] = ScaleChannel(static_cast<uint8_t>(value), width) << shift;
    return true;
}

} // namespace

// Repeats the byte until at least width bits are filled, then keeps the top ones. 0xAB at width 5
// is 0xAB >> 3 = 0x15; at width 10 it is 0xABAB >> 6 = 0x2AE.
uint32_t ScaleChannel(uint8_t value, int width) {
    uint64_t repeated = 0;
    int bits = 0;
    for (; bits < width; bits += 8)
        repeated = repeated << 8 | value;
    return static_cast<uint32_t>(repeated >> (bits - width));
}

std::optional<PixelFormat> PixelFormat::Of(unsigned long redMask, unsigned long greenMask,
                                           unsigned long blueMask, int bitsPerPixel) {
    if (bitsPerPixel != 16 && bitsPerPixel != 32) return std::nullopt;
    const unsigned long pixelMask = bitsPerPixel == 32 ? 0xFFFFFFFFul : 0xFFFFul;
    // Convert joins the channels with ors, so masks that share a bit would mix colours, and a bit
    // beyond the pixel would be lost when it is written.
    if ((redMask & greenMask) || (redMask & blueMask) || (greenMask & blueMask) ||
        ((redMask | greenMask | blueMask) & ~pixelMask))
        return std::nullopt;
    PixelFormat format;
    if (!ChannelTable(redMask, format.red_) || !ChannelTable(greenMask, format.green_) ||
        !ChannelTable(blueMask, format.blue_))
        return std::nullopt;
    format.bytesPerPixel_ = bitsPerPixel / 8;
    format.xrgb_ =
        bitsPerPixel == 32 && redMask == 0xFF0000 && greenMask == 0xFF00 && blueMask == 0xFF;
    return format;
}

void PixelFormat::ConvertRect(const uint32_t* source, size_t sourcePitch, uint8_t* target,
                              size_t targetPitch, const PixelRect& rect) const {
    // The rectangle is not clipped here: it must lie within both pictures. An empty one writes
    // nothing.
    for (LONG row = rect.y; row < rect.y + rect.cy; ++row) {
        const uint32_t* from = source + size_t(row) * sourcePitch + rect.x;
        uint8_t* to = target + size_t(row) * targetPitch + size_t(rect.x) * bytesPerPixel_;
        if (bytesPerPixel_ == 2) {
            for (LONG column = 0; column < rect.cx; ++column, to += 2) {
                const uint32_t pixel = Convert(from[column]);
                // Written byte by byte, so the order does not depend on this machine's: 0xF800 is
                // stored as 00 F8.
                to[0] = static_cast<uint8_t>(pixel);
                to[1] = static_cast<uint8_t>(pixel >> 8);
            }
        } else {
            for (LONG column = 0; column < rect.cx; ++column, to += 4) {
                const uint32_t pixel = Convert(from[column]);
                to[0] = static_cast<uint8_t>(pixel);
                to[1] = static_cast<uint8_t>(pixel >> 8);
                to[2] = static_cast<uint8_t>(pixel >> 16);
                to[3] = static_cast<uint8_t>(pixel >> 24);
            }
        }
    }
}

} // namespace somnara::platform::display
