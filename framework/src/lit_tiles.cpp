// Finding the lit tiles of a frame.
#include "framework/lit_tiles.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace somnara::framework {

namespace {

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
