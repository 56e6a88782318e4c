// Internal: the conversion and scaling at the heart of DiveBlitImage, a plain function over memory.
#pragma once

#include <cstdint>

#include "os2/types.h"
#include "somnara/video.h"

namespace somnara::platform::video {

constexpr ULONG kMaxVisibleRects = 50;

// The image buffer being shown.
struct BlitSource {
    const BYTE* pixels = nullptr;
    ULONG lineBytes = 0;
    ULONG width = 0, height = 0;
};

// The blitter as the window system last set it up (window coordinates, origin bottom left).
struct BlitGeometry {
    ULONG srcX = 0, srcY = 0, srcWidth = 0, srcHeight = 0; // part of the image, line 0 at the top
    LONG dstX = 0, dstY = 0;                               // lower-left corner in the window
    ULONG dstWidth = 0, dstHeight = 0;
    bool invert = false; // show the image upside down
    ULONG rectCount = 0;
    RECTL visibleRects[kMaxVisibleRects] = {};
};

// The source palette as screen pixels: XRGB words, and each word twice for 2x horizontal scaling.
struct BlitPalette {
    uint32_t pixel[256] = {};
    uint64_t doubled[256] = {};
};

void BuildBlitPalette(const RGB2* entries, BlitPalette& palette);

// Converts the geometry's part of the image through the palette, scales it by nearest neighbour
// (destination column dx shows source column srcX + dx * srcWidth / dstWidth, rows likewise) and
// writes it into the surface, clipped to the visible rectangles and the surface's bounds.
void BlitScaled(const BlitSource& source, const BlitGeometry& geometry, const BlitPalette& palette,
                const BlitSurface& surface);

} // namespace somnara::platform::video
