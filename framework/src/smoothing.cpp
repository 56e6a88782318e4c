// The four-neighbour smoothing pass and the frame copy.
//
// The pass is one serial chain along the linear index: b[i] = (b[i-1] + c[i]) >> 2, where
// c[i] = old b[i+1] + new b[i-W] + old b[i+W] does not depend on the chain (the row above is
// already final, the pixels to the right and below are still old). Floor divisions by 4 compose,
// ((a >> 2) + x) >> 2 == (a + 4x) >> 4, so eight steps collapse into one:
//
//   b[j] = (b[j-8] + F[j]) >> 16,   F[j] = sum over m = 0..7 of 4^m c[j-7+m]
//
// Split F[j] = q[j] * 65536 + r[j]. As b[j-8] <= 255, b[j] = q[j] + (b[j-8] + r[j] >= 65536),
// and that carry can only be 1 when r[j] > 65280 (as in flat areas, where the floor sits right at
// the edge). q and r come from sums that do not depend on the chain, so what is left of the chain
// is one compare and one subtraction per eight pixels, each group of eight taking its carries from
// the group before.
//
// F is formed in 16-bit lanes from D[j] = c[j-3] + 4c[j-2] + 16c[j-1] + 64c[j] (at most 65025):
// F[j] = D[j-4] + 256 D[j].
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "framework/raster.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace somnara::framework {

namespace {

// The pass as written, one pixel after the other; also the form used where the fast one cannot
// start (tiny images).
void SmoothStraight(BYTE* b, LONG width, LONG first, LONG end) {
    for (LONG i = first; i < end; ++i) {
        b[i] =
            static_cast<BYTE>((unsigned(b[i - 1]) + b[i + 1] + b[i - width] + b[i + width]) >> 2);
    }
}

#if defined(__SSE2__)

constexpr LONG kSegment = 512; // pixels per step of the three passes; their sums stay in L1
constexpr LONG kCarried = 8;   // sums of the last eight pixels before a segment

void SmoothFast(BYTE* dst, BYTE* b, LONG width, LONG n) {
    const LONG end = n - width; // one past the last smoothed index
    // c and D of the eight pixels before the segment, then of the segment itself.
    alignas(16) uint16_t c[kCarried + kSegment + 16];
    alignas(16) uint16_t d[kCarried + kSegment + 16];

    // The first eight pixels one by one: the composed form needs eight finished predecessors.
    for (LONG k = 0; k < kCarried; ++k) {
        const LONG i = width + k;
        c[k] = static_cast<uint16_t>(b[i + 1] + b[i - width] + b[i + width]);
        b[i] = static_cast<BYTE>((b[i - 1] + c[k]) >> 2);
        d[k] =
            k < 3 ? 0 : static_cast<uint16_t>(c[k - 3] + 4 * c[k - 2] + 16 * c[k - 1] + 64 * c[k]);
    }
    std::memcpy(dst, b, static_cast<size_t>(width + kCarried));

    const __m128i zero = _mm_setzero_si128();
    const __m128i bias = _mm_set1_epi16(static_cast<int16_t>(0x8000));
    const __m128i all255 = _mm_set1_epi16(255);
    const __m128i carryFloor = _mm_set1_epi16(static_cast<int16_t>(0xFF00));

    for (LONG i = width + kCarried; i < end;) {
        const LONG length = std::min({kSegment, width, end - i});
        const BYTE* right = b + i + 1;
        const BYTE* above = b + i - width;
        const BYTE* below = b + i + width;
        uint16_t* cs = c + kCarried;
        uint16_t* ds = d + kCarried;

        LONG x = 0;
        for (; x + 16 <= length; x += 16) {
            const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(right + x));
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + x));
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(below + x));
            const __m128i lo =
                _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(r, zero), _mm_unpacklo_epi8(a, zero)),
                              _mm_unpacklo_epi8(w, zero));
            const __m128i hi =
                _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(r, zero), _mm_unpackhi_epi8(a, zero)),
                              _mm_unpackhi_epi8(w, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(cs + x), lo);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(cs + x + 8), hi);
        }
        for (; x < length; ++x)
            cs[x] = static_cast<uint16_t>(right[x] + above[x] + below[x]);

        x = 0;
        for (; x + 8 <= length; x += 8) {
            const __m128i c3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cs + x - 3));
            const __m128i c2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cs + x - 2));
            const __m128i c1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cs + x - 1));
            const __m128i c0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cs + x));
            const __m128i sum =
                _mm_add_epi16(_mm_add_epi16(c3, _mm_slli_epi16(c2, 2)),
                              _mm_add_epi16(_mm_slli_epi16(c1, 4), _mm_slli_epi16(c0, 6)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(ds + x), sum);
        }
        for (; x < length; ++x) {
            ds[x] = static_cast<uint16_t>(cs[x - 3] + 4 * cs[x - 2] + 16 * cs[x - 1] + 64 * cs[x]);
        }

        BYTE* out = b + i;
        // The eight finished pixels before this group, as 16-bit lanes.
        __m128i before =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out - 8)), zero);
        x = 0;
        for (; x + 8 <= length; x += 8) {
            const __m128i back = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ds + x - 4));
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ds + x));
            const __m128i r = _mm_add_epi16(back, _mm_slli_epi16(here, 8)); // F mod 65536
            // F >> 16 is here >> 8, plus one where the 16-bit sum wrapped.
            const __m128i wrapped =
                _mm_cmpgt_epi16(_mm_xor_si128(back, bias), _mm_xor_si128(r, bias));
            const __m128i q = _mm_sub_epi16(_mm_srli_epi16(here, 8), wrapped);
            // The carry b[j-8] + r >= 65536 is b[j-8] > 255 - max(r - 65280, 0).
            const __m128i threshold = _mm_sub_epi16(all255, _mm_subs_epu16(r, carryFloor));
            before = _mm_sub_epi16(q, _mm_cmpgt_epi16(before, threshold));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(before, before));
        }
        for (; x < length; ++x)
            out[x] = static_cast<BYTE>((out[x - 1] + cs[x]) >> 2);

        std::memcpy(dst + i, out, static_cast<size_t>(length));
        std::memmove(c, c + length, kCarried * sizeof c[0]);
        std::memmove(d, d + length, kCarried * sizeof d[0]);
        i += length;
    }
    std::memcpy(dst + end, b + end, static_cast<size_t>(width));
}

#endif

} // namespace

void SmoothAndCopy(BYTE* destination, const Image& image) {
    const LONG width = image.width;
    const LONG n = width * image.height;
    if (n <= 0) return;
    BYTE* b = image.pixels;
#if defined(__SSE2__)
    // The fast form needs eight pixels to start from and rows of at least one vector.
    if (width >= 16 && n - 2 * width > 8) {
        SmoothFast(destination, b, width, n);
        return;
    }
#endif
    SmoothStraight(b, width, width, n - width);
    std::memcpy(destination, b, static_cast<size_t>(n));
}

} // namespace somnara::framework
