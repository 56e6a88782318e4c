// Internal: the desktop's 32-bit XRGB pixels written in the pixel format of a true-colour X
// visual whose pixels are not XRGB (16-bit visuals of remote desktops, 30-bit displays). Each
// 8-bit channel is scaled to the width of the visual's mask: its top bits when the mask is
// narrower, its bits repeated when it is wider, so that black stays black and white stays white.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "display/changed_area.h"

namespace somnara::platform::display {

// An 8-bit channel value as a value of `width` bits (1 to 32).
uint32_t ScaleChannel(uint8_t value, int width);

class PixelFormat {
  public:
    // The format of pixels of bitsPerPixel (16 or 32) with these channel masks, each one run of
    // set bits; none when such pixels cannot be written.
    static std::optional<PixelFormat> Of(unsigned long redMask, unsigned long greenMask,
                                         unsigned long blueMask, int bitsPerPixel);

    // 32-bit pixels with red, green and blue in bytes 2, 1 and 0: ours, copied as they are.
    bool IsXrgb() const { return xrgb_; }
    int BytesPerPixel() const { return bytesPerPixel_; }
    // One pixel in this format.
    uint32_t Convert(uint32_t xrgb) const {
        return red_[(xrgb >> 16) & 0xFF] | green_[(xrgb >> 8) & 0xFF] | blue_[xrgb & 0xFF];
    }
    // The part `rect` of the XRGB picture at source (pitch in pixels) written into target (pitch
    // in bytes) at the same place, each pixel least significant byte first.
    void ConvertRect(const uint32_t* source, size_t sourcePitch, uint8_t* target,
                     size_t targetPitch, const PixelRect& rect) const;

  private:
    PixelFormat() = default;
    std::array<uint32_t, 256> red_{}, green_{}, blue_{}; // each value already in its place
    int bytesPerPixel_ = 4;
    bool xrgb_ = false;
};

} // namespace somnara::platform::display
