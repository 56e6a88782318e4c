// The four-neighbour smoothing pass, in place, and the frame copy.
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
//
// The work is done in segments within one row, in four passes over buffers that stay in L1:
// the sums c, the weighted sums D, q and the carry threshold per pixel (packed as bytes), and the
// chain. The first three run on 16 or 32 pixels at a time (SSE2, or AVX2 where the processor has
// it); the chain needs one compare and one subtraction per eight pixels.
//
// The pass works in place, in the image that is shown, and can mark where it changed it
// (lit_tiles.h): each segment's pixels are kept before the pass and compared after it.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "framework/lit_tiles.h"
#include "framework/raster.h"
#include "smoothing_paths.h"

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
#define SOMNARA_SMOOTH_SIMD 1
#endif

namespace somnara::framework {

namespace {

// The pass as written, one pixel after the other; also the form used where the fast one cannot
// start (tiny images).
void SmoothStraight(BYTE* b, LONG width, LONG first, LONG end, const ChangedTiles* changes) {
    for (LONG i = first; i < end; ++i) {
        const BYTE was = b[i];
        b[i] =
            static_cast<BYTE>((unsigned(b[i - 1]) + b[i + 1] + b[i - width] + b[i + width]) >> 2);
        if (changes) MarkChanges(b + i, &was, i / width, i % width, i % width + 1, *changes);
    }
}

#if defined(SOMNARA_SMOOTH_SIMD)

constexpr LONG kSegment = 512; // pixels per segment
constexpr LONG kStart = 8;     // pixels done one by one before the first segment
constexpr LONG kCarried = 16;  // sums of the pixels before a segment kept in front of it

// One segment's buffers: c and D with the entries before the segment in front, and per group of
// eight pixels 16 bytes: q ^ 0x80 of the eight pixels, then their thresholds ^ 0x80.
struct SegmentSums {
    alignas(32) uint16_t c[kCarried + kSegment + 32];
    alignas(32) uint16_t d[kCarried + kSegment + 32];
    alignas(32) BYTE carries[2 * kSegment + 32];
};

inline uint16_t WeightedSum(const uint16_t* c) {
    return static_cast<uint16_t>(c[-3] + 4 * c[-2] + 16 * c[-1] + 64 * c[0]);
}

// --- SSE2 -------------------------------------------------------------------------------------

void SumsSse2(uint16_t* c, const BYTE* right, const BYTE* above, const BYTE* below, LONG length) {
    const __m128i zero = _mm_setzero_si128();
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
        _mm_storeu_si128(reinterpret_cast<__m128i*>(c + x), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(c + x + 8), hi);
    }
    for (; x < length; ++x)
        c[x] = static_cast<uint16_t>(right[x] + above[x] + below[x]);
}

inline __m128i WeightedSums8(const uint16_t* c) {
    const __m128i c3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c - 3));
    const __m128i c2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c - 2));
    const __m128i c1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c - 1));
    const __m128i c0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
    return _mm_add_epi16(_mm_add_epi16(c3, _mm_slli_epi16(c2, 2)),
                         _mm_add_epi16(_mm_slli_epi16(c1, 4), _mm_slli_epi16(c0, 6)));
}

void WeightsSse2(uint16_t* d, const uint16_t* c, LONG length) {
    LONG x = 0;
    for (; x + 8 <= length; x += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), WeightedSums8(c + x));
    }
    for (; x < length; ++x)
        d[x] = WeightedSum(c + x);
}

// q and threshold of eight pixels from D four before and D here, packed as 16 biased bytes.
inline __m128i Carries8(const uint16_t* d) {
    const __m128i bias = _mm_set1_epi16(static_cast<int16_t>(0x8000));
    const __m128i back = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d - 4));
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    const __m128i r = _mm_add_epi16(back, _mm_slli_epi16(here, 8)); // F mod 65536
    // F >> 16 is here >> 8, plus one where the 16-bit sum wrapped.
    const __m128i wrapped = _mm_cmpgt_epi16(_mm_xor_si128(back, bias), _mm_xor_si128(r, bias));
    const __m128i q = _mm_sub_epi16(_mm_srli_epi16(here, 8), wrapped);
    // The carry b[j-8] + r >= 65536 is b[j-8] > 255 - max(r - 65280, 0).
    const __m128i threshold = _mm_sub_epi16(
        _mm_set1_epi16(255), _mm_subs_epu16(r, _mm_set1_epi16(static_cast<int16_t>(0xFF00))));
    return _mm_xor_si128(_mm_packus_epi16(q, threshold), _mm_set1_epi8(static_cast<char>(0x80)));
}

void CarriesSse2(BYTE* carries, const uint16_t* d, LONG groups) {
    for (LONG g = 0; g < groups; ++g) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(carries + 16 * g), Carries8(d + 8 * g));
    }
}

// --- AVX2 -------------------------------------------------------------------------------------

__attribute__((target("avx2"))) void SumsAvx2(uint16_t* c, const BYTE* right, const BYTE* above,
                                              const BYTE* below, LONG length) {
    LONG x = 0;
    for (; x + 16 <= length; x += 16) {
        const __m256i r =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(right + x)));
        const __m256i a =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(above + x)));
        const __m256i w =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(below + x)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(c + x),
                            _mm256_add_epi16(_mm256_add_epi16(r, a), w));
    }
    for (; x < length; ++x)
        c[x] = static_cast<uint16_t>(right[x] + above[x] + below[x]);
}

// --- The chain --------------------------------------------------------------------------------

// Finishes one group of eight from its packed q and thresholds: each pixel is q, plus one where
// the pixel eight back (in before, biased) is above its threshold. Returns the group, biased.
inline __m128i ChainGroup(BYTE* out, __m128i packed, __m128i before) {
    const __m128i byteBias = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i threshold = _mm_unpackhi_epi64(packed, packed);
    const __m128i group = _mm_sub_epi8(packed, _mm_cmpgt_epi8(before, threshold));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_xor_si128(group, byteBias));
    return group;
}

inline __m128i FinishedBefore(const BYTE* out) {
    return _mm_xor_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out - 8)),
                         _mm_set1_epi8(static_cast<char>(0x80)));
}

// The pixels after the last whole group, one by one.
inline void FinishTail(BYTE* out, const uint16_t* c, LONG from, LONG length) {
    for (LONG x = from; x < length; ++x)
        out[x] = static_cast<BYTE>((out[x - 1] + c[x]) >> 2);
}

// D, q and thresholds, and the chain of one segment whose sums c are ready.
void FinishSegmentSse2(BYTE* out, uint16_t* d, const uint16_t* c, BYTE* carries, LONG length) {
    const LONG groups = length / 8;
    WeightsSse2(d, c, length);
    CarriesSse2(carries, d, groups);
    __m128i before = FinishedBefore(out);
    for (LONG g = 0; g < groups; ++g) {
        before =
            ChainGroup(out + 8 * g,
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(carries + 16 * g)), before);
    }
    FinishTail(out, c, 8 * groups, length);
}

// The same in one loop over sixteen pixels at a time, so that the chain's latency overlaps the
// sums of the next pixels.
__attribute__((target("avx2"))) void FinishSegmentAvx2(BYTE* out, uint16_t* d, const uint16_t* c,
                                                       BYTE*, LONG length) {
    const __m256i bias = _mm256_set1_epi16(static_cast<int16_t>(0x8000));
    const __m256i all255 = _mm256_set1_epi16(255);
    const __m256i carryFloor = _mm256_set1_epi16(static_cast<int16_t>(0xFF00));
    const __m256i byteBias = _mm256_set1_epi8(static_cast<char>(0x80));
    __m128i before = FinishedBefore(out);
    __m256i previous = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d - 16));
    LONG x = 0;
    for (; x + 16 <= length; x += 16) {
        const __m256i c3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + x - 3));
        const __m256i c2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + x - 2));
        const __m256i c1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + x - 1));
        const __m256i c0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + x));
        const __m256i here =
            _mm256_add_epi16(_mm256_add_epi16(c3, _mm256_slli_epi16(c2, 2)),
                             _mm256_add_epi16(_mm256_slli_epi16(c1, 4), _mm256_slli_epi16(c0, 6)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), here);
        // D four pixels back: the last four of the previous vector, then the first twelve.
        const __m256i back =
            _mm256_alignr_epi8(here, _mm256_permute2x128_si256(previous, here, 0x21), 8);
        previous = here;
        const __m256i r = _mm256_add_epi16(back, _mm256_slli_epi16(here, 8));
        const __m256i wrapped =
            _mm256_cmpgt_epi16(_mm256_xor_si256(back, bias), _mm256_xor_si256(r, bias));
        const __m256i q = _mm256_sub_epi16(_mm256_srli_epi16(here, 8), wrapped);
        const __m256i threshold = _mm256_sub_epi16(all255, _mm256_subs_epu16(r, carryFloor));
        // Packing within each 128-bit half gives one group's q then thresholds per half.
        const __m256i packed = _mm256_xor_si256(_mm256_packus_epi16(q, threshold), byteBias);
        before = ChainGroup(out + x, _mm256_castsi256_si128(packed), before);
        before = ChainGroup(out + x + 8, _mm256_extracti128_si256(packed, 1), before);
    }
    for (LONG k = x; k < length; ++k)
        d[k] = WeightedSum(c + k);
    if (x + 8 <= length) {
        before = ChainGroup(out + x, Carries8(d + x), before);
        x += 8;
    }
    FinishTail(out, c, x, length);
}

struct Passes {
    void (*sums)(uint16_t* c, const BYTE* right, const BYTE* above, const BYTE* below, LONG length);
    void (*finish)(BYTE* out, uint16_t* d, const uint16_t* c, BYTE* carries, LONG length);
};

const Passes kSse2{SumsSse2, FinishSegmentSse2};
const Passes kAvx2{SumsAvx2, FinishSegmentAvx2};

#endif

// Relaxed: set once by tests before they smooth; nothing else is ordered by it.
std::atomic<SmoothingPath> chosenPath{SmoothingPath::Fastest};

#if defined(SOMNARA_SMOOTH_SIMD)

const Passes* ChoosePasses() {
    switch (ChosenPixelPath()) {
    case PixelPath::Avx2:
        return &kAvx2;
    case PixelPath::Sse2:
        return &kSse2;
    case PixelPath::Straight:
        return nullptr;
    }
    return nullptr;
}

void SmoothFast(BYTE* b, LONG width, LONG n, const Passes& passes, const ChangedTiles* changes) {
    const LONG end = n - width; // one past the last smoothed index
    SegmentSums sums{};
    uint16_t* const cs = sums.c + kCarried; // entry 0: the segment's first pixel
    uint16_t* const ds = sums.d + kCarried;

    // The first pixels one by one: the composed form needs eight finished predecessors.
    BYTE firstWas[kStart];
    std::memcpy(firstWas, b + width, kStart);
    for (LONG k = -kStart; k < 0; ++k) {
        const LONG i = width + kStart + k;
        cs[k] = static_cast<uint16_t>(b[i + 1] + b[i - width] + b[i + width]);
        b[i] = static_cast<BYTE>((b[i - 1] + cs[k]) >> 2);
        ds[k] = k < 3 - kStart ? 0 : WeightedSum(cs + k);
    }
    if (changes) MarkChanges(b + width, firstWas, 1, 0, kStart, *changes);
    // With changes, each segment's pixels are kept before the pass and compared once the next
    // segment is smoothed: reading them just where the pass has stored would wait for those
    // stores.
    alignas(32) BYTE was[2][kSegment];
    const BYTE* previousWas = nullptr; // the pixels of the segment before, before the pass
    LONG previousRow = 0, previousX = 0, previousLength = 0;
    LONG row = 1, x = kStart;
    for (LONG i = width + kStart, k = 0; i < end; ++k) {
        // Within one row, so that the row above is finished for the whole segment; segments
        // then start at whole tiles of the marks.
        const LONG length = std::min(kSegment, width - x);
        BYTE* out = b + i;
        passes.sums(cs, out + 1, out - width, out + width, length);
        if (changes) std::memcpy(was[k % 2], out, static_cast<size_t>(length));
        passes.finish(out, ds, cs, sums.carries, length);
        if (previousWas)
            MarkChanges(b + previousRow * width + previousX, previousWas, previousRow, previousX,
                        previousX + previousLength, *changes);
        if (changes) previousWas = was[k % 2];
        previousRow = row;
        previousX = x;
        previousLength = length;
        std::memmove(sums.c, sums.c + length, kCarried * sizeof sums.c[0]);
        std::memmove(sums.d, sums.d + length, kCarried * sizeof sums.d[0]);
        i += length;
        x += length;
        if (x == width) {
            x = 0;
            ++row;
        }
    }
    if (previousWas)
        MarkChanges(b + previousRow * width + previousX, previousWas, previousRow, previousX,
                    previousX + previousLength, *changes);
}

#endif

} // namespace

void SetSmoothingPath(SmoothingPath path) {
    chosenPath.store(path, std::memory_order_relaxed);
}

PixelPath ChosenPixelPath() {
#if defined(SOMNARA_SMOOTH_SIMD)
    switch (chosenPath.load(std::memory_order_relaxed)) {
    case SmoothingPath::Fastest: {
        static const bool avx2 = __builtin_cpu_supports("avx2");
        return avx2 ? PixelPath::Avx2 : PixelPath::Sse2;
    }
    case SmoothingPath::Sse2:
        return PixelPath::Sse2;
    case SmoothingPath::Straight:
        return PixelPath::Straight;
    }
#endif
    return PixelPath::Straight;
}

void Smooth(const Image& image, const ChangedTiles* changes) {
    if (changes) ClearMarks(*changes);
    const LONG width = image.width;
    const LONG n = width * image.height;
    if (n <= 0) return;
    BYTE* b = image.pixels;
    if (changes) {
        // The first and last rows are left as they are; strokes there are changes all the same.
        MarkChanges(b, b, 0, 0, width, *changes);
        if (image.height > 1)
            MarkChanges(b + n - width, b + n - width, image.height - 1, 0, width, *changes);
    }
#if defined(SOMNARA_SMOOTH_SIMD)
    // The fast form needs eight pixels to start from and rows of at least one vector.
    const Passes* passes = ChoosePasses();
    if (passes != nullptr && width >= 16 && n - 2 * width > 8) {
        SmoothFast(b, width, n, *passes, changes);
        return;
    }
#endif
    SmoothStraight(b, width, width, n - width, changes);
}

void SmoothAndCopy(BYTE* destination, const Image& image) {
    Smooth(image);
    const LONG n = image.width * image.height;
    if (n > 0) std::memcpy(destination, image.pixels, static_cast<size_t>(n));
}

} // namespace somnara::framework
