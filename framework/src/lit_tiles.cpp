// Finding the lit tiles of a frame.
#include "framework/lit_tiles.h"

#include <algorithm>

#include "smoothing_paths.h"

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
#endif

namespace somnara::framework {

namespace {

// Whether any of the n pixels changed so that it may show another colour (ChangedTiles); without
// branches on the pixels, whose changes follow no pattern.
bool ChangedScalar(const BYTE* now, const BYTE* was, LONG n, const ChangedTiles& tiles) {
    unsigned changed = 0;
    for (LONG i = 0; i < n; ++i) {
        const unsigned after = now[i], before = was[i];
        changed |= unsigned((after != before) | (before == tiles.stroke)) &
                   unsigned(std::max(after, before) >= tiles.firstLit);
    }
    return changed != 0;
}

#if defined(__x86_64__) || defined(__SSE2__)

// The bytes the compares hold each pixel pair against: darkest (firstLit - 1) and whether any
// index is dark at all (firstLit above 0), the stroke and whether there is one (below 256).
struct CompareBytes {
    char darkest, dark, stroke, stroked;
};

CompareBytes BytesOf(const ChangedTiles& tiles) {
    return {static_cast<char>(tiles.firstLit - 1), tiles.firstLit != 0 ? char(-1) : char(0),
            static_cast<char>(tiles.stroke), tiles.stroke <= 255 ? char(-1) : char(0)};
}

// Unchanged (per byte, all ones) where the indices are the same and not the stroke's, or where
// both are dark: none above darkest, where any index is dark.
inline __m128i Unchanged(__m128i now, __m128i was, CompareBytes bytes) {
    const __m128i struck = _mm_and_si128(_mm_cmpeq_epi8(was, _mm_set1_epi8(bytes.stroke)),
                                         _mm_set1_epi8(bytes.stroked));
    const __m128i darkest = _mm_set1_epi8(bytes.darkest);
    const __m128i most = _mm_max_epu8(_mm_max_epu8(now, was), darkest);
    return _mm_or_si128(_mm_andnot_si128(struck, _mm_cmpeq_epi8(now, was)),
                        _mm_and_si128(_mm_cmpeq_epi8(most, darkest), _mm_set1_epi8(bytes.dark)));
}

__attribute__((target("avx2"))) inline __m256i Unchanged(__m256i now, __m256i was,
                                                         CompareBytes bytes) {
    const __m256i struck = _mm256_and_si256(_mm256_cmpeq_epi8(was, _mm256_set1_epi8(bytes.stroke)),
                                            _mm256_set1_epi8(bytes.stroked));
    const __m256i darkest = _mm256_set1_epi8(bytes.darkest);
    const __m256i most = _mm256_max_epu8(_mm256_max_epu8(now, was), darkest);
    return _mm256_or_si256(
        _mm256_andnot_si256(struck, _mm256_cmpeq_epi8(now, was)),
        _mm256_and_si256(_mm256_cmpeq_epi8(most, darkest), _mm256_set1_epi8(bytes.dark)));
}

// Whole tiles from column x (a tile's first) on, a tile's row at a time, as far as they reach x1;
// returns the column it stopped at. now[0] and was[0] are column x0.
LONG MarkTilesSse2(const BYTE* now, const BYTE* was, LONG x0, LONG x, LONG x1, uint8_t* bandMarks,
                   CompareBytes bytes) {
    for (; x + 16 <= x1; x += 16) {
        const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(now + (x - x0)));
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(was + (x - x0)));
        bandMarks[x / kAreaTileWidth] |= _mm_movemask_epi8(Unchanged(n, w, bytes)) != 0xFFFF;
    }
    return x;
}

// The same two tiles at a time; where index 0 is dark, passing over what is black in both, as
// most of a picture is away from the trails.
__attribute__((target("avx2"))) LONG MarkTilesAvx2(const BYTE* now, const BYTE* was, LONG x0,
                                                   LONG x, LONG x1, uint8_t* bandMarks,
                                                   CompareBytes bytes) {
    for (; x + 32 <= x1; x += 32) {
        const __m256i n = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(now + (x - x0)));
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(was + (x - x0)));
        const __m256i both = _mm256_or_si256(n, w);
        if (bytes.dark && _mm256_testz_si256(both, both)) continue;
        const uint32_t bits = static_cast<uint32_t>(_mm256_movemask_epi8(Unchanged(n, w, bytes)));
        bandMarks[x / kAreaTileWidth] |= (bits & 0xFFFF) != 0xFFFF;
        bandMarks[x / kAreaTileWidth + 1] |= (bits >> 16) != 0xFFFF;
    }
    return MarkTilesSse2(now, was, x0, x, x1, bandMarks, bytes);
}

#endif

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

void MarkChanges(const BYTE* now, const BYTE* was, LONG row, LONG x0, LONG x1,
                 const ChangedTiles& tiles) {
    static_assert(kAreaTileWidth == 16);
    uint8_t* const bandMarks =
        tiles.marks + static_cast<size_t>(row / kAreaTileHeight) * AreaTilesAcross(tiles.width);
    LONG x = x0;
    const LONG firstEdge =
        std::min(x1, (x0 + kAreaTileWidth - 1) / kAreaTileWidth * kAreaTileWidth);
    if (x < firstEdge && ChangedScalar(now, was, firstEdge - x, tiles))
        bandMarks[x / kAreaTileWidth] = 1;
    x = firstEdge;
#if defined(__x86_64__) || defined(__SSE2__)
    switch (ChosenPixelPath()) {
    case PixelPath::Avx2:
        x = MarkTilesAvx2(now, was, x0, x, x1, bandMarks, BytesOf(tiles));
        break;
    case PixelPath::Sse2:
        x = MarkTilesSse2(now, was, x0, x, x1, bandMarks, BytesOf(tiles));
        break;
    case PixelPath::Straight:
        break;
    }
#endif
    for (; x < x1; x += kAreaTileWidth) {
        const LONG piece = std::min(x1, x + kAreaTileWidth) - x;
        if (ChangedScalar(now + (x - x0), was + (x - x0), piece, tiles))
            bandMarks[x / kAreaTileWidth] = 1;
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
