// The chaos game's inner loop: integer only, 64-bit products shifted back to 16.16, sums that wrap
// in 32 bits as the registers they were made for.
//
// The point's path is one serial chain, four products per step. In general registers the four
// wait for the one multiplier in turn; the SSE4.1 form keeps (x, y) in one vector and forms the
// four products with two signed 32x32->64 multiplies, [m00 x, m10 x] and [m01 y, m11 y]. Bits
// 16..47 of a product are the low 32 bits of its arithmetic shift by 16, so a logical 64-bit
// shift serves, and 32-bit lane additions wrap exactly as the sums must.
#include "plot_attractor.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace somnara::harnow {

namespace {

// (m * v) >> 16 with the product in 64 bits and an arithmetic shift.
inline int64_t MulFixed(int64_t m, int64_t v) {
    return (m * v) >> 16;
}
// The low 32 bits, as a signed value.
inline int64_t Wrap32(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

} // namespace

void PlotAttractorScalar(BYTE* image, const PlotParams& params) {
    // One small array per coefficient, indexed by the map number: a load each, no address
    // arithmetic; the centre is folded into the rounding constant,
    // ((x + 32768) >> 16) + cx == (x + 32768 + cx * 65536) >> 16 in 64 bits.
    int64_t m00[3], m01[3], m10[3], m11[3], tx[3], ty[3];
    for (int t = 0; t < 3; ++t) {
        const IfsTransform& m = params.transforms[t];
        m00[t] = m.m00, m01[t] = m.m01, m10[t] = m.m10, m11[t] = m.m11;
        tx[t] = m.tx, ty[t] = m.ty;
    }
    const uint8_t* choices = params.choices;
    const uint64_t width = static_cast<uint32_t>(params.width);
    const uint64_t height = static_cast<uint32_t>(params.height);
    const int64_t roundX = 32768 + static_cast<int64_t>(params.centreX) * 65536;
    const int64_t roundY = 32768 + static_cast<int64_t>(params.centreY) * 65536;
    uint8_t* const drawn = params.drawnTiles;
    const uint64_t tilesAcross = framework::AreaTilesAcross(params.width);
    int64_t x = 0, y = 0; // always within 32 bits
    for (LONG n = params.count; n > 0; --n) {
        const unsigned t = choices[n - 1];
        // Each product is shifted (and its low 32 bits taken) before the sum wraps in 32 bits.
        const int64_t nx =
            Wrap32(Wrap32(MulFixed(m00[t], x)) + Wrap32(MulFixed(m01[t], y)) + tx[t]);
        const int64_t ny =
            Wrap32(Wrap32(MulFixed(m10[t], x)) + Wrap32(MulFixed(m11[t], y)) + ty[t]);
        x = nx;
        y = ny;
        // Nearest whole pixel, halves upward, plus the centre; negative positions become huge.
        const uint64_t px = static_cast<uint64_t>((x + roundX) >> 16);
        const uint64_t py = static_cast<uint64_t>((y + roundY) >> 16);
        if (px < width && py < height) {
            ++image[py * width + px];
            drawn[py / framework::kAreaTileHeight * tilesAcross + px / framework::kAreaTileWidth] =
                1;
        }
    }
}

#if defined(__x86_64__)

namespace {

__attribute__((target("sse4.1"))) void PlotAttractorSse41(BYTE* image, const PlotParams& params) {
    struct Map {
        __m128i x, y, shift; // 32-bit lanes 0 and 2: [m00, m10], [m01, m11], [tx, ty]
    } maps[3];
    for (int t = 0; t < 3; ++t) {
        const IfsTransform& m = params.transforms[t];
        maps[t].x = _mm_setr_epi32(m.m00, 0, m.m10, 0);
        maps[t].y = _mm_setr_epi32(m.m01, 0, m.m11, 0);
        maps[t].shift = _mm_setr_epi32(m.tx, 0, m.ty, 0);
    }
    const uint8_t* choices = params.choices;
    const uint32_t width = static_cast<uint32_t>(params.width);
    const uint32_t height = static_cast<uint32_t>(params.height);
    const __m128i half = _mm_set1_epi32(32768);
    const __m128i centre = _mm_setr_epi32(params.centreX, 0, params.centreY, 0);
    uint8_t* const drawn = params.drawnTiles;
    const size_t tilesAcross = framework::AreaTilesAcross(params.width);
    __m128i point = _mm_setzero_si128(); // x in lane 0, y in lane 2
    for (LONG n = params.count; n > 0; --n) {
        const Map& m = maps[choices[n - 1]];
        const __m128i fromX =
            _mm_srli_epi64(_mm_mul_epi32(_mm_shuffle_epi32(point, 0x00), m.x), 16);
        const __m128i fromY =
            _mm_srli_epi64(_mm_mul_epi32(_mm_shuffle_epi32(point, 0xAA), m.y), 16);
        point = _mm_add_epi32(_mm_add_epi32(fromX, fromY), m.shift);
        // Nearest whole pixel, halves upward, plus the centre; negative positions become huge.
        const __m128i pixel = _mm_add_epi32(_mm_srai_epi32(_mm_add_epi32(point, half), 16), centre);
        const auto px = static_cast<uint32_t>(_mm_cvtsi128_si32(pixel));
        const auto py = static_cast<uint32_t>(_mm_extract_epi32(pixel, 2));
        if (px < width && py < height) {
            ++image[static_cast<size_t>(py) * width + px];
            drawn[py / framework::kAreaTileHeight * tilesAcross + px / framework::kAreaTileWidth] =
                1;
        }
    }
}

} // namespace

void PlotAttractor(BYTE* image, const PlotParams& params) {
    static const bool sse41 = __builtin_cpu_supports("sse4.1");
    if (sse41)
        PlotAttractorSse41(image, params);
    else
        PlotAttractorScalar(image, params);
}

#else

void PlotAttractor(BYTE* image, const PlotParams& params) {
    PlotAttractorScalar(image, params);
}

#endif

} // namespace somnara::harnow
