// The conversion and scaling of DiveBlitImage. Each source line the destination needs is converted
// once into a line of screen pixels that stays in the cache; every destination row showing that
// line is then written from it with stores that bypass the cache, since a window surface is fresh
// memory every frame and reading it in first would only cost time.
#include "video/blit_kernel.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace somnara::platform::video {

namespace {

// A visible rectangle clipped to the destination and the surface, in surface coordinates
// (row 0 at the top); right and bottom are exclusive.
struct Span {
    int64_t left, right, top, bottom;
};

enum class HorizontalScale { Same, Double, Other };

ULONG ClipRects(const BlitGeometry& g, const BlitSurface& surface, Span* spans) {
    const int64_t height = surface.height;
    // The destination area in surface coordinates.
    const int64_t areaLeft = std::max<int64_t>(g.dstX, 0);
    const int64_t areaRight = std::min<int64_t>(int64_t{g.dstX} + g.dstWidth, surface.width);
    const int64_t areaTop = std::max<int64_t>(height - g.dstY - int64_t{g.dstHeight}, 0);
    const int64_t areaBottom = std::min<int64_t>(height - g.dstY, height);
    ULONG count = 0;
    for (ULONG i = 0; i < g.rectCount && i < kMaxVisibleRects; ++i) {
        const RECTL& r = g.visibleRects[i];
        Span s{std::max<int64_t>(r.xLeft, areaLeft), std::min<int64_t>(r.xRight, areaRight),
               std::max<int64_t>(height - r.yTop, areaTop),
               std::min<int64_t>(height - r.yBottom, areaBottom)};
        if (s.left < s.right && s.top < s.bottom) spans[count++] = s;
    }
    return count;
}

// Fills line[x0..x1) (indexed by surface column) from one source line.
void ConvertSpan(const BYTE* sourceLine, const BlitGeometry& g, const BlitPalette& palette,
                 HorizontalScale scale, const uint32_t* columnMap, int64_t x0, int64_t x1,
                 uint32_t* line) {
    int64_t dx = x0 - g.dstX;
    int64_t count = x1 - x0;
    uint32_t* out = line + x0;
    switch (scale) {
    case HorizontalScale::Same: {
        const BYTE* in = sourceLine + dx;
        for (int64_t i = 0; i < count; ++i)
            out[i] = palette.pixel[in[i]];
        break;
    }
    case HorizontalScale::Double: {
        if (dx & 1) { // the span starts on the second copy of a source pixel
            *out++ = palette.pixel[sourceLine[dx >> 1]];
            ++dx;
            --count;
        }
        const BYTE* in = sourceLine + (dx >> 1);
        const int64_t pairs = count >> 1;
        for (int64_t i = 0; i < pairs; ++i) {
            const uint64_t two = palette.doubled[in[i]];
            std::memcpy(out + 2 * i, &two, sizeof two);
        }
        if (count & 1) out[2 * pairs] = palette.pixel[in[pairs]];
        break;
    }
    case HorizontalScale::Other:
        for (int64_t i = 0; i < count; ++i)
            out[i] = palette.pixel[sourceLine[columnMap[dx + i]]];
        break;
    }
}

void StreamRow(uint32_t* dst, const uint32_t* src, int64_t count) {
#if defined(__SSE2__)
    while (count > 0 && (reinterpret_cast<uintptr_t>(dst) & 15) != 0) {
        *dst++ = *src++;
        --count;
    }
    for (; count >= 16; count -= 16, dst += 16, src += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 8));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 12));
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst), a);
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + 4), b);
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + 8), c);
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + 12), d);
    }
    for (; count >= 4; count -= 4, dst += 4, src += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(src)));
    while (count-- > 0)
        *dst++ = *src++;
#else
    std::memcpy(dst, src, static_cast<size_t>(count) * sizeof *dst);
#endif
}

} // namespace

void BuildBlitPalette(const RGB2* entries, BlitPalette& palette) {
    for (int i = 0; i < 256; ++i) {
        // Blue, green, red, options read as a little-endian word is XRGB; the options byte is no
        // colour, so the X byte is cleared.
        const uint32_t xrgb = uint32_t{entries[i].bBlue} | uint32_t{entries[i].bGreen} << 8 |
                              uint32_t{entries[i].bRed} << 16;
        palette.pixel[i] = xrgb;
        palette.doubled[i] = uint64_t{xrgb} << 32 | xrgb;
    }
}

void BlitScaled(const BlitSource& source, const BlitGeometry& geometry, const BlitPalette& palette,
                const BlitSurface& surface) {
    if (!source.pixels || !surface.pixels || surface.width <= 0 || surface.height <= 0) return;
    BlitGeometry g = geometry;
    // A blitter asking for more of the image than there is scales the part that exists.
    if (g.srcX >= source.width || g.srcY >= source.height) return;
    g.srcWidth = std::min(g.srcWidth, source.width - g.srcX);
    g.srcHeight = std::min(g.srcHeight, source.height - g.srcY);
    if (g.srcWidth == 0 || g.srcHeight == 0 || g.dstWidth == 0 || g.dstHeight == 0) return;

    Span spans[kMaxVisibleRects];
    const ULONG spanCount = ClipRects(g, surface, spans);
    if (spanCount == 0) return;

    const HorizontalScale scale = g.dstWidth == g.srcWidth       ? HorizontalScale::Same
                                  : g.dstWidth == 2 * g.srcWidth ? HorizontalScale::Double
                                                                 : HorizontalScale::Other;
    thread_local std::vector<uint32_t> columnMap;
    thread_local std::vector<uint32_t> line;
    if (scale == HorizontalScale::Other) {
        columnMap.resize(g.dstWidth);
        for (ULONG dx = 0; dx < g.dstWidth; ++dx)
            columnMap[dx] = static_cast<uint32_t>(uint64_t{dx} * g.srcWidth / g.dstWidth);
    }
    line.resize(static_cast<size_t>(surface.width));

    const int64_t areaTop = int64_t{surface.height} - g.dstY - int64_t{g.dstHeight};
    for (ULONG i = 0; i < spanCount; ++i) {
        const Span& s = spans[i];
        int64_t convertedRow = -1, convertedLeft = 0, convertedRight = 0;
        for (int64_t y = s.top; y < s.bottom; ++y) {
            const uint64_t dy = static_cast<uint64_t>(y - areaTop);
            uint64_t row = dy * g.srcHeight / g.dstHeight;
            if (g.invert) row = g.srcHeight - 1 - row;
            const int64_t sourceRow = static_cast<int64_t>(g.srcY + row);
            if (sourceRow != convertedRow || s.left < convertedLeft || s.right > convertedRight) {
                const BYTE* sourceLine =
                    source.pixels + static_cast<size_t>(sourceRow) * source.lineBytes + g.srcX;
                ConvertSpan(sourceLine, g, palette, scale, columnMap.data(), s.left, s.right,
                            line.data());
                convertedRow = sourceRow;
                convertedLeft = s.left;
                convertedRight = s.right;
            }
            StreamRow(surface.pixels + y * surface.pitch + s.left, line.data() + s.left,
                      s.right - s.left);
        }
    }
#if defined(__SSE2__)
    _mm_sfence(); // the streamed stores reach memory before the surface is handed on
#endif
}

} // namespace somnara::platform::video
