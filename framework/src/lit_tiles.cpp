// Finding the lit tiles of a frame.
#include "framework/lit_tiles.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace somnara::framework {

namespace {

// Bit i set where pixel i of the n (at most 32) was copied over another index while either is
// firstLit or above.
uint32_t ChangedScalar(const BYTE* now, const BYTE* was, LONG n, unsigned firstLit) {
    uint32_t bits = 0;
    for (LONG i = 0; i < n; ++i)
        if (now[i] != was[i] && std::max<unsigned>(now[i], was[i]) >= firstLit) bits |= 1u << i;
    return bits;
}

// Copies one row's columns [x, x1) of one tile from src to dst, marking the tile where that
// changes dst.
void CopyPieceMarking(BYTE* dst, const BYTE* src, LONG x, LONG x1, uint8_t* bandMarks,
                      unsigned firstLit) {
    if (ChangedScalar(src + x, dst + x, x1 - x, firstLit) != 0) bandMarks[x / kAreaTileWidth] = 1;
    std::memcpy(dst + x, src + x, static_cast<size_t>(x1 - x));
}

// Copies one row's columns [x0, x1) from src to dst, marking the tiles where that changes dst.
void CopyRowMarking(BYTE* dst, const BYTE* src, LONG x0, LONG x1, uint8_t* bandMarks,
                    unsigned firstLit) {
    LONG x = x0;
    const LONG firstEdge =
        std::min(x1, (x0 + kAreaTileWidth - 1) / kAreaTileWidth * kAreaTileWidth);
    if (x < firstEdge) CopyPieceMarking(dst, src, x, firstEdge, bandMarks, firstLit);
    x = firstEdge;
#if defined(__SSE2__)
    // A tile's row at a time, each pixel read once: the same where the indices are, or where
    // both are below firstLit.
    static_assert(kAreaTileWidth == 16);
    if (firstLit != 0) {
        const __m128i darkest = _mm_set1_epi8(static_cast<char>(firstLit - 1));
        for (; x + 16 <= x1; x += 16) {
            const __m128i now = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
            const __m128i was = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), now);
            const __m128i most = _mm_max_epu8(_mm_max_epu8(now, was), darkest);
            const __m128i same =
                _mm_or_si128(_mm_cmpeq_epi8(now, was), _mm_cmpeq_epi8(most, darkest));
            bandMarks[x / kAreaTileWidth] |= _mm_movemask_epi8(same) != 0xFFFF;
        }
    }
#endif
    for (; x < x1; x += kAreaTileWidth)
        CopyPieceMarking(dst, src, x, std::min(x1, x + kAreaTileWidth), bandMarks, firstLit);
}

// Whether any of the columns [left, right) of the rows holds an index of firstLit or above.
bool AnyLit(const BYTE* rows, size_t pitch, LONG count, LONG left, LONG right, unsigned firstLit) {
    for (LONG y = 0; y < count; ++y) {
        const BYTE* row = rows + static_cast<size_t>(y) * pitch;
        for (LONG x = left; x < right; ++x)
            if (row[x] >= firstLit) return true;
    }
    return false;
}

} // namespace

void ClearMarks(const ChangedTiles& tiles) {
    std::fill_n(tiles.marks, AreaTileCount(tiles.width, tiles.height), uint8_t{0});
}

void CopyMarkingChanges(BYTE* dst, const BYTE* src, size_t from, size_t count,
                        const ChangedTiles& tiles) {
    const size_t width = static_cast<size_t>(tiles.width), across = AreaTilesAcross(tiles.width);
    // Row by row, so that each piece lies in one band of tiles.
    for (size_t i = from, end = from + count; i < end;) {
        const size_t row = i / width, x0 = i % width, x1 = std::min(width, x0 + (end - i));
        CopyRowMarking(dst + row * width, src + row * width, static_cast<LONG>(x0),
                       static_cast<LONG>(x1), tiles.marks + row / kAreaTileHeight * across,
                       tiles.firstLit);
        i += x1 - x0;
    }
}

unsigned FirstLitIndex(const RGB2* palette) {
    for (unsigned i = 0; i < 256; ++i)
        if (palette[i].bRed | palette[i].bGreen | palette[i].bBlue) return i;
    return 256;
}

void MarkLitTiles(const BYTE* image, LONG width, LONG height, unsigned firstLit, uint8_t* marks) {
    const size_t across = AreaTilesAcross(width), pitch = static_cast<size_t>(width);
    if (firstLit == 0) { // every index shows a colour
        std::fill_n(marks, across * AreaTilesDown(height), uint8_t{1});
        return;
    }
    for (size_t b = 0; b < AreaTilesDown(height); ++b) {
        const LONG top = static_cast<LONG>(b) * kAreaTileHeight;
        const LONG rows = std::min(kAreaTileHeight, height - top);
        const BYTE* band = image + static_cast<size_t>(top) * pitch;
        uint8_t* mark = marks + b * across;
        size_t t = 0;
#if defined(__SSE2__)
        // Sixteen columns at once: the largest index of each column over the band's rows, then
        // whether any of them reaches firstLit (none is above firstLit - 1).
        if (firstLit <= 255) {
            const __m128i darkest = _mm_set1_epi8(static_cast<char>(firstLit - 1));
            for (; (t + 1) * kAreaTileWidth <= static_cast<size_t>(width); ++t) {
                const BYTE* column = band + t * kAreaTileWidth;
                __m128i most = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column));
                for (LONG y = 1; y < rows; ++y)
                    most = _mm_max_epu8(most, _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                                                  column + static_cast<size_t>(y) * pitch)));
                const __m128i dark = _mm_cmpeq_epi8(_mm_max_epu8(most, darkest), darkest);
                mark[t] = _mm_movemask_epi8(dark) != 0xFFFF;
            }
        }
#endif
        for (; t < across; ++t) {
            const LONG left = static_cast<LONG>(t) * kAreaTileWidth;
            mark[t] =
                AnyLit(band, pitch, rows, left, std::min(left + kAreaTileWidth, width), firstLit);
        }
    }
}

} // namespace somnara::framework
