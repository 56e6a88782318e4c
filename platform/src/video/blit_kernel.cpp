// The conversion and scaling of DiveBlitImage. A window surface is fresh memory every frame, so
// every destination pixel is written with stores that bypass the cache: reading the surface in
// first would only cost time. Each source line the destination needs is converted once; where the
// processor has 32-byte stores, the conversion writes the first destination row showing that line
// directly, eight pixels at a time (two palette words per source pixel when the image is doubled
// across), and keeps a copy of the row in the cache for the rows below that show the same line.
#include "video/blit_kernel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace somnara::platform::video {

namespace {

using Span = BlitSpan;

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

#if defined(__SSE2__)
// A single pixel stored past the cache too: mixing cached and streamed stores in one cache line
// would read the line in first.
inline void StorePixel(uint32_t* dst, uint32_t value) {
    _mm_stream_si32(reinterpret_cast<int*>(dst), static_cast<int>(value));
}
#else
inline void StorePixel(uint32_t* dst, uint32_t value) {
    *dst = value;
}
#endif

#if defined(__x86_64__)
// 32-byte stores that bypass the cache move a row markedly faster than 16-byte ones where the
// processor has them; chosen once at run time.
__attribute__((target("avx2"))) void StreamRowWide(uint32_t* dst, const uint32_t* src,
                                                   int64_t count) {
    while (count > 0 && (reinterpret_cast<uintptr_t>(dst) & 31) != 0) {
        StorePixel(dst++, *src++);
        --count;
    }
    for (; count >= 32; count -= 32, dst += 32, src += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 8));
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 16));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 24));
        _mm256_stream_si256(reinterpret_cast<__m256i*>(dst), a);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + 8), b);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + 16), c);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + 24), d);
    }
    for (; count >= 8; count -= 8, dst += 8, src += 8)
        _mm256_stream_si256(reinterpret_cast<__m256i*>(dst),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src)));
    while (count-- > 0)
        StorePixel(dst++, *src++);
}
#endif

void StreamRowNarrow(uint32_t* dst, const uint32_t* src, int64_t count) {
#if defined(__SSE2__)
    while (count > 0 && (reinterpret_cast<uintptr_t>(dst) & 15) != 0) {
        StorePixel(dst++, *src++);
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
        StorePixel(dst++, *src++);
#else
    std::memcpy(dst, src, static_cast<size_t>(count) * sizeof *dst);
#endif
}

#if defined(__x86_64__)
// How a run of eight destination pixels finds its source pixels.
enum class Fetch { Pairs, Halves, Same, Mapped };

template <Fetch fetch>
__attribute__((target("avx2"))) inline __m256i EightPixels(const BYTE* sourceLine, int64_t dx,
                                                           const BlitPalette& palette,
                                                           const uint32_t* columnMap) {
    if constexpr (fetch == Fetch::Pairs) {
        const BYTE* in = sourceLine + (dx >> 1);
        return _mm256_set_epi64x(static_cast<long long>(palette.doubled[in[3]]),
                                 static_cast<long long>(palette.doubled[in[2]]),
                                 static_cast<long long>(palette.doubled[in[1]]),
                                 static_cast<long long>(palette.doubled[in[0]]));
    } else if constexpr (fetch == Fetch::Halves) { // doubled, starting on a second copy
        const BYTE* in = sourceLine + (dx >> 1);
        const uint32_t* p = palette.pixel;
        return _mm256_set_epi32(static_cast<int>(p[in[4]]), static_cast<int>(p[in[3]]),
                                static_cast<int>(p[in[3]]), static_cast<int>(p[in[2]]),
                                static_cast<int>(p[in[2]]), static_cast<int>(p[in[1]]),
                                static_cast<int>(p[in[1]]), static_cast<int>(p[in[0]]));
    } else if constexpr (fetch == Fetch::Same) {
        const BYTE* in = sourceLine + dx;
        const uint32_t* p = palette.pixel;
        return _mm256_set_epi32(static_cast<int>(p[in[7]]), static_cast<int>(p[in[6]]),
                                static_cast<int>(p[in[5]]), static_cast<int>(p[in[4]]),
                                static_cast<int>(p[in[3]]), static_cast<int>(p[in[2]]),
                                static_cast<int>(p[in[1]]), static_cast<int>(p[in[0]]));
    } else {
        const uint32_t* m = columnMap + dx;
        const uint32_t* p = palette.pixel;
        return _mm256_set_epi32(
            static_cast<int>(p[sourceLine[m[7]]]), static_cast<int>(p[sourceLine[m[6]]]),
            static_cast<int>(p[sourceLine[m[5]]]), static_cast<int>(p[sourceLine[m[4]]]),
            static_cast<int>(p[sourceLine[m[3]]]), static_cast<int>(p[sourceLine[m[2]]]),
            static_cast<int>(p[sourceLine[m[1]]]), static_cast<int>(p[sourceLine[m[0]]]));
    }
}

// Converts surface columns [x, x1) of one source line straight into a destination row, and into
// the cached line for the rows below. Both are indexed by surface column; row + x is 32-byte
// aligned and x1 - x a multiple of 8.
template <Fetch fetch>
__attribute__((target("avx2"))) void
ConvertIntoRow(const BYTE* sourceLine, LONG dstX, const BlitPalette& palette,
               const uint32_t* columnMap, int64_t x, int64_t x1, uint32_t* row, uint32_t* line) {
    for (; x < x1; x += 8) {
        const __m256i pixels = EightPixels<fetch>(sourceLine, x - dstX, palette, columnMap);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(row + x), pixels);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + x), pixels);
    }
}

// Where a destination row's whole 32-byte pieces lie within surface columns [x0, x1).
struct RowBody {
    int64_t start, end;
};

RowBody BodyOf(const uint32_t* row, int64_t x0, int64_t x1) {
    int64_t start = x0;
    while (start < x1 && (reinterpret_cast<uintptr_t>(row + start) & 31) != 0)
        ++start;
    return {start, start + (x1 - start) / 8 * 8};
}

// The pixels of a row before and after its body. Where rows follow each other in memory (a span
// as wide as a surface without gaps between rows), one row's last pixels and the next row's first
// make one whole 32-byte piece: they are stored together, so no cache line is written in parts.
class RowEdges {
  public:
    explicit RowEdges(bool rowsAdjoin) : rowsAdjoin_(rowsAdjoin) {}
    ~RowEdges() { Flush(); }

    __attribute__((target("avx2"))) void Head(uint32_t* dst, const uint32_t* src, int64_t count) {
        if (rowsAdjoin_ && waiting_ > 0 && waitingAt_ + waiting_ == dst && waiting_ + count == 8) {
            std::memcpy(waitingPixels_ + waiting_, src, static_cast<size_t>(count) * 4);
            _mm256_stream_si256(reinterpret_cast<__m256i*>(waitingAt_),
                                _mm256_loadu_si256(reinterpret_cast<__m256i*>(waitingPixels_)));
            waiting_ = 0;
            return;
        }
        Flush();
        for (int64_t i = 0; i < count; ++i)
            StorePixel(dst + i, src[i]);
    }

    void Tail(uint32_t* dst, const uint32_t* src, int64_t count) {
        Flush();
        if (rowsAdjoin_) {
            std::memcpy(waitingPixels_, src, static_cast<size_t>(count) * 4);
            waitingAt_ = dst;
            waiting_ = count;
            return;
        }
        for (int64_t i = 0; i < count; ++i)
            StorePixel(dst + i, src[i]);
    }

    void Flush() {
        for (int64_t i = 0; i < waiting_; ++i)
            StorePixel(waitingAt_ + i, waitingPixels_[i]);
        waiting_ = 0;
    }

  private:
    bool rowsAdjoin_;
    uint32_t* waitingAt_ = nullptr;
    uint32_t waitingPixels_[8] = {};
    int64_t waiting_ = 0;
};

// The first destination row showing a source line, converted as it is stored.
__attribute__((target("avx2"))) void
ConvertRowWide(const BYTE* sourceLine, const BlitGeometry& g, const BlitPalette& palette,
               HorizontalScale scale, const uint32_t* columnMap, int64_t x0, int64_t x1,
               uint32_t* row, uint32_t* line, RowEdges& edges) {
    const RowBody body = BodyOf(row, x0, x1);
    if (x0 < body.start) {
        ConvertSpan(sourceLine, g, palette, scale, columnMap, x0, body.start, line);
        edges.Head(row + x0, line + x0, body.start - x0);
    }
    if (scale == HorizontalScale::Double && ((body.start - g.dstX) & 1) == 0)
        ConvertIntoRow<Fetch::Pairs>(sourceLine, g.dstX, palette, columnMap, body.start, body.end,
                                     row, line);
    else if (scale == HorizontalScale::Double)
        ConvertIntoRow<Fetch::Halves>(sourceLine, g.dstX, palette, columnMap, body.start, body.end,
                                      row, line);
    else if (scale == HorizontalScale::Same)
        ConvertIntoRow<Fetch::Same>(sourceLine, g.dstX, palette, columnMap, body.start, body.end,
                                    row, line);
    else
        ConvertIntoRow<Fetch::Mapped>(sourceLine, g.dstX, palette, columnMap, body.start, body.end,
                                      row, line);
    if (body.end < x1) {
        ConvertSpan(sourceLine, g, palette, scale, columnMap, body.end, x1, line);
        edges.Tail(row + body.end, line + body.end, x1 - body.end);
    }
}

// A further destination row showing the same source line, from the cached line.
__attribute__((target("avx2"))) void CopyRowWide(int64_t x0, int64_t x1, uint32_t* row,
                                                 const uint32_t* line, RowEdges& edges) {
    const RowBody body = BodyOf(row, x0, x1);
    if (x0 < body.start) edges.Head(row + x0, line + x0, body.start - x0);
    StreamRowWide(row + body.start, line + body.start, body.end - body.start);
    if (body.end < x1) edges.Tail(row + body.end, line + body.end, x1 - body.end);
}
#endif

// SOMNARA_BLIT_NO_AVX2=1 takes the 16-byte path on any processor, so it can be tried anywhere.
bool WideStores() {
    static const bool wide = [] {
#if defined(__x86_64__)
        const char* off = std::getenv("SOMNARA_BLIT_NO_AVX2");
        return __builtin_cpu_supports("avx2") && !(off && std::strcmp(off, "1") == 0);
#else
        return false;
#endif
    }();
    return wide;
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

ULONG PrepareBlit(const BlitSource& source, const BlitGeometry& geometry,
                  const BlitSurface& surface, BlitGeometry& g, BlitSpan* spans) {
    if (!source.pixels || !surface.pixels || surface.width <= 0 || surface.height <= 0) return 0;
    g = geometry;
    // A blitter asking for more of the image than there is scales the part that exists.
    if (g.srcX >= source.width || g.srcY >= source.height) return 0;
    g.srcWidth = std::min(g.srcWidth, source.width - g.srcX);
    g.srcHeight = std::min(g.srcHeight, source.height - g.srcY);
    if (g.srcWidth == 0 || g.srcHeight == 0 || g.dstWidth == 0 || g.dstHeight == 0) return 0;
    return ClipRects(g, surface, spans);
}

void BlitScaled(const BlitSource& source, const BlitGeometry& geometry, const BlitPalette& palette,
                const BlitSurface& surface) {
    BlitGeometry g;
    Span spans[kMaxVisibleRects];
    const ULONG spanCount = PrepareBlit(source, geometry, surface, g, spans);
    if (spanCount == 0) return;

    const HorizontalScale scale = g.dstWidth == g.srcWidth       ? HorizontalScale::Same
                                  : g.dstWidth == 2 * g.srcWidth ? HorizontalScale::Double
                                                                 : HorizontalScale::Other;
    // Other scales look up each destination column's source column.
    thread_local std::vector<uint32_t> columnMap;
    thread_local std::vector<uint32_t> line;
    if (scale == HorizontalScale::Other) {
        columnMap.resize(g.dstWidth);
        for (ULONG dx = 0; dx < g.dstWidth; ++dx)
            columnMap[dx] = static_cast<uint32_t>(uint64_t{dx} * g.srcWidth / g.dstWidth);
    }
    line.resize(static_cast<size_t>(surface.width) + 8);
    // The cached line sits at the same place within 32 bytes as the row it is converted for, so
    // that storing it and copying it from there are aligned as the row's stores are.
    auto cachedLineFor = [&](const uint32_t* row) {
        const uintptr_t rowShift = (reinterpret_cast<uintptr_t>(row) / 4) % 8;
        const uintptr_t lineShift = (reinterpret_cast<uintptr_t>(line.data()) / 4) % 8;
        return line.data() + (rowShift + 8 - lineShift) % 8;
    };

    const int64_t areaTop = int64_t{surface.height} - g.dstY - int64_t{g.dstHeight};
    auto sourceRowOf = [&](int64_t y) {
        uint64_t row = static_cast<uint64_t>(y - areaTop) * g.srcHeight / g.dstHeight;
        if (g.invert) row = g.srcHeight - 1 - row;
        return g.srcY + row;
    };
    for (ULONG i = 0; i < spanCount; ++i) {
        const Span& s = spans[i];
        const int64_t width = s.right - s.left;
#if defined(__x86_64__)
        RowEdges edges(s.left == 0 && s.right == surface.width && surface.pitch == surface.width);
#endif
        for (int64_t y = s.top; y < s.bottom;) {
            // The destination rows that show the same source line.
            const uint64_t sourceRow = sourceRowOf(y);
            int64_t rowsEnd = y + 1;
            while (rowsEnd < s.bottom && sourceRowOf(rowsEnd) == sourceRow)
                ++rowsEnd;
            const BYTE* sourceLine = source.pixels + sourceRow * source.lineBytes + g.srcX;
#if defined(__x86_64__)
            if (WideStores()) {
                uint32_t* firstRow = surface.pixels + y * surface.pitch;
                uint32_t* cachedLine = cachedLineFor(firstRow);
                ConvertRowWide(sourceLine, g, palette, scale, columnMap.data(), s.left, s.right,
                               firstRow, cachedLine, edges);
                for (int64_t row = y + 1; row < rowsEnd; ++row)
                    CopyRowWide(s.left, s.right, surface.pixels + row * surface.pitch, cachedLine,
                                edges);
                y = rowsEnd;
                continue;
            }
#endif
            uint32_t* cachedLine = line.data();
            ConvertSpan(sourceLine, g, palette, scale, columnMap.data(), s.left, s.right,
                        cachedLine);
            for (int64_t row = y; row < rowsEnd; ++row)
                StreamRowNarrow(surface.pixels + row * surface.pitch + s.left, cachedLine + s.left,
                                width);
            y = rowsEnd;
        }
    }
#if defined(__SSE2__)
    _mm_sfence(); // the streamed stores reach memory before the surface is handed on
#endif
}

} // namespace somnara::platform::video
