// Internal: the conversion and scaling at the heart of DiveBlitImage, a plain function over memory.
#pragma once

#include <cstdint>

#include "os2/types.h"
#include "somnara/saver_protocol.h"
#include "somnara/video.h"

namespace somnara::platform::video {

using protocol::kMaxVisibleRects;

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

// A visible rectangle clipped to the destination and the surface, in surface coordinates
// (row 0 at the top); right and bottom are exclusive.
struct BlitSpan {
    int64_t left, right, top, bottom;
};

// What every blit does first: the geometry with its source part narrowed to the image (into g)
// and the visible rectangles clipped to the destination and the surface (into spans, room for
// kMaxVisibleRects). Returns the number of spans; 0: nothing to draw.
ULONG PrepareBlit(const BlitSource& source, const BlitGeometry& geometry,
                  const BlitSurface& surface, BlitGeometry& g, BlitSpan* spans);

// Converts the geometry's part of the image through the palette, scales it by nearest neighbour
// (destination column dx shows source column srcX + dx * srcWidth / dstWidth, rows likewise) and
// writes it into the surface, clipped to the visible rectangles and the surface's bounds.
void BlitScaled(const BlitSource& source, const BlitGeometry& geometry, const BlitPalette& palette,
                const BlitSurface& surface);

// The same part of the image, clipped alike, interpolated bilinearly instead: image pixels are
// squares with their colour at the centre, destination column dx samples the image at
// (dx + 1/2) * srcWidth / dstWidth - 1/2 (rows likewise), clamped to the image, in steps of
// 1/256 pixel; each channel is (a(256-fx) + b fx)(256-fy) + (c(256-fx) + d fx) fy, rounded by
// adding 2^15 and dropping 16 bits. Integer only; at the same size it equals BlitScaled.
void BlitSmooth(const BlitSource& source, const BlitGeometry& geometry, const BlitPalette& palette,
                const BlitSurface& surface);

} // namespace somnara::platform::video
