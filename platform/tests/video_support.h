// Helpers for the video tests: a surface standing in for a window, an open instance with one image
// buffer, and the straightforward blits (nearest pixel, and the smooth upscale's bilinear form)
// that the fast ones must match.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "os2/dive.h"
#include "somnara/video.h"

namespace video_test {

constexpr uint32_t kUntouched = 0xDEADBEEF;

// A window surface of its own, with rows longer than the window to catch pitch mistakes.
class FakeSurface : public somnara::platform::BlitTarget {
  public:
    FakeSurface(LONG width, LONG height, LONG extraPitch = 3)
        : width(width), height(height), pitch(width + extraPitch),
          pixels(size_t(pitch) * height, kUntouched) {}

    somnara::platform::BlitSurface Lock(LONG screenX, LONG screenY, ULONG w, ULONG h) override {
        ++locks;
        lockedX = screenX;
        lockedY = screenY;
        lockedWidth = w;
        lockedHeight = h;
        return {pixels.data(), pitch, width, height};
    }
    void Present(const somnara::platform::BlitSurface&) override { ++presents; }

    uint32_t At(LONG x, LONG y) const { return pixels[size_t(y) * pitch + x]; }
    void Clear() { std::fill(pixels.begin(), pixels.end(), kUntouched); }

    LONG width, height, pitch;
    std::vector<uint32_t> pixels;
    int locks = 0, presents = 0;
    LONG lockedX = 0, lockedY = 0;
    ULONG lockedWidth = 0, lockedHeight = 0;
};

// Sets the surface as the blit target for the scope.
struct ScopedTarget {
    explicit ScopedTarget(somnara::platform::BlitTarget* target) {
        somnara::platform::SetBlitTarget(target);
    }
    ~ScopedTarget() { somnara::platform::SetBlitTarget(nullptr); }
};

// An open instance with one LUT8 image buffer, closed at the end of the scope.
struct DiveImage {
    DiveImage(ULONG width, ULONG height) : width(width), height(height) {
        DiveOpen(&instance, FALSE, nullptr);
        DiveAllocImageBuffer(instance, &buffer, FOURCC_LUT8, width, height, 0, nullptr);
    }
    ~DiveImage() {
        DiveFreeImageBuffer(instance, buffer);
        DiveClose(instance);
    }
    // Writes the pixels (width x height, lines without gaps) through the access calls.
    void Put(const std::vector<BYTE>& image) {
        PBYTE address = nullptr;
        ULONG lineBytes = 0, lines = 0;
        DiveBeginImageBufferAccess(instance, buffer, &address, &lineBytes, &lines);
        std::copy(image.begin(), image.end(), address);
        DiveEndImageBufferAccess(instance, buffer);
    }
    void SetPalette(const std::vector<RGB2>& palette, ULONG first = 0) {
        DiveSetSourcePalette(instance, first, ULONG(palette.size()),
                             reinterpret_cast<PBYTE>(const_cast<RGB2*>(palette.data())));
    }

    ULONG width, height;
    HDIVE instance = 0;
    ULONG buffer = 0;
};

inline uint32_t Xrgb(const RGB2& entry) {
    return uint32_t(entry.bBlue) | uint32_t(entry.bGreen) << 8 | uint32_t(entry.bRed) << 16;
}

// A palette where every entry differs from every other, options bytes set to show they are no
// colour.
inline std::vector<RGB2> DistinctPalette(unsigned salt = 0) {
    std::vector<RGB2> palette(256);
    for (unsigned i = 0; i < 256; ++i)
        palette[i] = RGB2{BYTE(i), BYTE(255 - i), BYTE(i * 7 + salt), BYTE(0xA5)};
    return palette;
}

inline std::vector<BYTE> PatternImage(ULONG width, ULONG height, unsigned salt = 0) {
    std::vector<BYTE> image(size_t(width) * height);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = BYTE(i * 37 + salt * 11 + i / width);
    return image;
}

// A blitter record as the output window fills it, for a window at (screenX, screenY).
inline SETUP_BLITTER Blitter(ULONG srcWidth, ULONG srcHeight, ULONG dstWidth, ULONG dstHeight,
                             std::vector<RECTL>& rects, LONG screenX = 0, LONG screenY = 0) {
    SETUP_BLITTER setup{};
    setup.ulStructLen = sizeof setup;
    setup.fccSrcColorFormat = FOURCC_LUT8;
    setup.ulSrcWidth = srcWidth;
    setup.ulSrcHeight = srcHeight;
    setup.ulDitherType = 1;
    setup.ulDstWidth = dstWidth;
    setup.ulDstHeight = dstHeight;
    setup.lScreenPosX = screenX;
    setup.lScreenPosY = screenY;
    setup.ulNumDstRects = ULONG(rects.size());
    setup.pVisDstRects = rects.data();
    return setup;
}

// The colour destination pixel (dx, dy) of the blitter's area shows, dy counted from the top of
// the area: nearest pixel, and the bilinear form of the smooth upscale.
using Sampler = uint32_t (*)(const std::vector<BYTE>& image, ULONG imageWidth,
                             const SETUP_BLITTER& s, const std::vector<RGB2>& palette, uint64_t dx,
                             uint64_t dy);

inline uint32_t NearestSample(const std::vector<BYTE>& image, ULONG imageWidth,
                              const SETUP_BLITTER& s, const std::vector<RGB2>& palette, uint64_t dx,
                              uint64_t dy) {
    const uint64_t sx = s.ulSrcPosX + dx * s.ulSrcWidth / s.ulDstWidth;
    uint64_t row = dy * s.ulSrcHeight / s.ulDstHeight;
    if (s.fInvert) row = s.ulSrcHeight - 1 - row;
    const uint64_t sy = s.ulSrcPosY + row;
    return Xrgb(palette[image[sy * imageWidth + sx]]);
}

// Position (d + 1/2) * source / destination - 1/2 in 1/256 pixel, clamped to the source.
inline int64_t SmoothPosition(uint64_t d, uint64_t source, uint64_t destination) {
    const int64_t p = int64_t((2 * d + 1) * source * 128 / destination) - 128;
    return std::clamp<int64_t>(p, 0, int64_t(source - 1) * 256);
}

inline uint32_t SmoothSample(const std::vector<BYTE>& image, ULONG imageWidth,
                             const SETUP_BLITTER& s, const std::vector<RGB2>& palette, uint64_t dx,
                             uint64_t dy) {
    const int64_t px = SmoothPosition(dx, s.ulSrcWidth, s.ulDstWidth);
    const int64_t py = SmoothPosition(dy, s.ulSrcHeight, s.ulDstHeight);
    const int64_t fx = px % 256, fy = py % 256;
    const int64_t x0 = px / 256, x1 = std::min<int64_t>(x0 + 1, s.ulSrcWidth - 1);
    int64_t y0 = py / 256, y1 = std::min<int64_t>(y0 + 1, s.ulSrcHeight - 1);
    if (s.fInvert) {
        y0 = s.ulSrcHeight - 1 - y0;
        y1 = s.ulSrcHeight - 1 - y1;
    }
    auto at = [&](int64_t x, int64_t y) {
        return Xrgb(palette[image[(s.ulSrcPosY + y) * imageWidth + s.ulSrcPosX + x]]);
    };
    const uint32_t a = at(x0, y0), b = at(x1, y0), c = at(x0, y1), d = at(x1, y1);
    uint32_t pixel = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        auto channel = [&](uint32_t v) { return int64_t(v >> shift & 255); };
        const int64_t top = channel(a) * (256 - fx) + channel(b) * fx;
        const int64_t bottom = channel(c) * (256 - fx) + channel(d) * fx;
        pixel |= uint32_t((top * (256 - fy) + bottom * fy + 32768) >> 16) << shift;
    }
    return pixel;
}

// The straightforward blit, pixel by pixel, into the surface (window coordinates, origin bottom
// left; image line 0 at the top).
inline void ReferenceBlit(const std::vector<BYTE>& image, ULONG imageWidth, const SETUP_BLITTER& s,
                          const std::vector<RGB2>& palette, FakeSurface& surface,
                          Sampler sample = NearestSample) {
    const ULONG rectCount = std::min<ULONG>(s.ulNumDstRects, 50);
    for (LONG y = 0; y < surface.height; ++y) {
        for (LONG x = 0; x < surface.width; ++x) {
            const LONG wx = x, wy = surface.height - 1 - y;
            if (wx < s.lDstPosX || wx >= s.lDstPosX + LONG(s.ulDstWidth) || wy < s.lDstPosY ||
                wy >= s.lDstPosY + LONG(s.ulDstHeight))
                continue;
            bool visible = false;
            for (ULONG r = 0; r < rectCount; ++r) {
                const RECTL& v = s.pVisDstRects[r];
                visible |= wx >= v.xLeft && wx < v.xRight && wy >= v.yBottom && wy < v.yTop;
            }
            if (!visible) continue;
            const uint64_t dx = uint64_t(wx - s.lDstPosX);
            const uint64_t dy = uint64_t(s.lDstPosY + LONG(s.ulDstHeight) - 1 - wy);
            surface.pixels[size_t(y) * surface.pitch + x] =
                sample(image, imageWidth, s, palette, dx, dy);
        }
    }
}

} // namespace video_test
