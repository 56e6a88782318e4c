// The fluid frame, in its fused fast form and in the straightforward form the tests hold it
// against, and the per-frame motion of the waves.
#include "fluid_kernel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace somnara::fluid {

namespace {

constexpr double kRadiansBetweenWaves = 2.5;
constexpr double kRadiansPerFrame = 0.02;
constexpr int32_t kRadiusLow = 100;
constexpr int32_t kRadiusHigh = 2000;
constexpr uint32_t kPhasePerFrame = 3; // besides the + 1 of each of the five waves

// A float angle taken as a double, as C would hand it to sin and cos (the float overloads of
// std::sin give other vectors after about a hundred frames).
double Radians(float angle) {
    return static_cast<double>(angle);
}

float NextWaveAngle(float angle) {
    return static_cast<float>(Radians(angle) + kRadiansBetweenWaves);
}

#if defined(__SSE2__) && defined(__x86_64__)

// The positions of one wave for 8 pixels in 16-bit vector lanes, moved on 8 pixels at a time.
struct WaveLanes {
    __m128i position;
    __m128i step8;
    WaveLanes(uint16_t start, uint16_t stepX) {
        const __m128i step = _mm_set1_epi16(static_cast<short>(stepX));
        const __m128i lane = _mm_mullo_epi16(step, _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
        position = _mm_add_epi16(_mm_set1_epi16(static_cast<short>(start)), lane);
        step8 = _mm_slli_epi16(step, 3);
    }
    __m128i HighBytes() const { return _mm_srli_epi16(position, 8); }
    void Advance() { position = _mm_add_epi16(position, step8); }
};

// The 16-bit pair-table index of two waves in each lane: low wave's high byte below the high
// wave's high byte.
__m128i JoinedIndex(const WaveLanes& low, const WaveLanes& high) {
    return _mm_or_si128(low.HighBytes(),
                        _mm_and_si128(high.position, _mm_set1_epi16(static_cast<short>(0xFF00))));
}

// One row of the fused pass, in runs of up to 256 pixels. A first pass over the run sets down
// the pair-table indices of waves 2 and 3; the second forms those of waves 0 and 1 and wave 4's
// table index 8 pixels at a time and takes them lane by lane out of general registers, so that
// the table reads, not the moving of indices through memory, set the pace.
void RenderFluidRow(const FluidTables& tables, const uint16_t (&start)[kFluidWaves],
                    const uint16_t (&stepX)[kFluidWaves], BYTE* out, LONG width) {
    constexpr int kRun = 256;
    alignas(16) uint16_t pair23[kRun];
    const uint8_t* pairs = tables.pairs.data();
    const uint8_t* wave = tables.wave.data();
    WaveLanes w0(start[0], stepX[0]), w1(start[1], stepX[1]), w2(start[2], stepX[2]),
        w3(start[3], stepX[3]), w4(start[4], stepX[4]);
    for (LONG x = 0; x < width; x += kRun) {
        const int count = static_cast<int>(std::min<LONG>(kRun, width - x));
        for (int i = 0; i < count; i += 8) {
            _mm_store_si128(reinterpret_cast<__m128i*>(pair23 + i), JoinedIndex(w2, w3));
            w2.Advance();
            w3.Advance();
        }
        BYTE* pixels = out + x;
        int i = 0;
        for (; i + 8 <= count; i += 8) {
            const __m128i joined01 = JoinedIndex(w0, w1);
            const __m128i high4 = w4.HighBytes();
            uint64_t lowHalf = static_cast<uint64_t>(_mm_cvtsi128_si64(joined01));
            uint64_t highHalf =
                static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(joined01, joined01)));
            uint64_t singles =
                static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(high4, high4)));
            w0.Advance();
            w1.Advance();
            w4.Advance();
            for (int k = 0; k < 8; ++k) {
                uint64_t& pair01 = k < 4 ? lowHalf : highHalf;
                pixels[i + k] = static_cast<uint8_t>(pairs[pair01 & 0xFFFF] + pairs[pair23[i + k]] +
                                                     wave[singles & 0xFF]);
                pair01 >>= 16;
                singles >>= 8;
            }
        }
        if (i < count) { // the last few pixels of the row
            alignas(16) uint16_t pair01[8], high4[8];
            _mm_store_si128(reinterpret_cast<__m128i*>(pair01), JoinedIndex(w0, w1));
            _mm_store_si128(reinterpret_cast<__m128i*>(high4), w4.HighBytes());
            for (int k = 0; i + k < count; ++k)
                pixels[i + k] =
                    static_cast<uint8_t>(pairs[pair01[k]] + pairs[pair23[i + k]] + wave[high4[k]]);
        }
    }
}

#else

// One row of the fused pass, one pixel at a time: the pair-table indices of waves 0 and 1 and of
// waves 2 and 3, and wave 4's index into the wave table.
void RenderFluidRow(const FluidTables& tables, const uint16_t (&start)[kFluidWaves],
                    const uint16_t (&stepX)[kFluidWaves], BYTE* out, LONG width) {
    uint16_t position[kFluidWaves];
    for (int n = 0; n < kFluidWaves; ++n)
        position[n] = start[n];
    for (LONG x = 0; x < width; ++x) {
        const unsigned pair01 = (position[0] >> 8) | (position[1] & 0xFF00);
        const unsigned pair23 = (position[2] >> 8) | (position[3] & 0xFF00);
        out[x] = static_cast<uint8_t>(tables.pairs[pair01] + tables.pairs[pair23] +
                                      tables.wave[position[4] >> 8]);
        for (int n = 0; n < kFluidWaves; ++n)
            position[n] = static_cast<uint16_t>(position[n] + stepX[n]);
    }
}

#endif

#if defined(__x86_64__)
#define SOMNARA_WIDE_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// The positions of one wave for 64 pixels in two vectors of 32 16-bit lanes, moved on 64 pixels
// at a time.
struct WideWaveLanes {
    __m512i low, high; // pixels 0..31 and 32..63
    __m512i step64;
    SOMNARA_WIDE_TARGET WideWaveLanes(uint16_t start, uint16_t stepX) {
        alignas(64) uint16_t lanes[32];
        for (int i = 0; i < 32; ++i)
            lanes[i] = static_cast<uint16_t>(i);
        const __m512i step = _mm512_set1_epi16(static_cast<short>(stepX));
        const __m512i lane =
            _mm512_mullo_epi16(step, _mm512_load_si512(reinterpret_cast<const void*>(lanes)));
        low = _mm512_add_epi16(_mm512_set1_epi16(static_cast<short>(start)), lane);
        high = _mm512_add_epi16(low, _mm512_slli_epi16(step, 5));
        step64 = _mm512_slli_epi16(step, 6);
    }
    // The table index of each of the 64 pixels: the high byte of its position.
    SOMNARA_WIDE_TARGET __m512i Indices(__m512i oddBytes) const {
        return _mm512_permutex2var_epi8(low, oddBytes, high);
    }
    SOMNARA_WIDE_TARGET void Advance() {
        low = _mm512_add_epi16(low, step64);
        high = _mm512_add_epi16(high, step64);
    }
};

// The wave table in four vectors of 64 entries, read 64 indices at a time: the low seven bits
// of an index choose among two vectors, its top bit which pair.
struct WideTable {
    __m512i entries[4];
    SOMNARA_WIDE_TARGET explicit WideTable(const uint8_t* wave) {
        for (int i = 0; i < 4; ++i)
            entries[i] = _mm512_loadu_si512(reinterpret_cast<const void*>(wave + 64 * i));
    }
    SOMNARA_WIDE_TARGET __m512i Look(__m512i indices) const {
        const __m512i below = _mm512_permutex2var_epi8(entries[0], indices, entries[1]);
        const __m512i above = _mm512_permutex2var_epi8(entries[2], indices, entries[3]);
        return _mm512_mask_blend_epi8(_mm512_movepi8_mask(indices), below, above);
    }
};

// One row of the fused pass, 64 pixels at a time: each wave's 64 table indices gathered from
// its positions in one permutation and looked up in the table held in registers, the five
// values added bytewise (8-bit sums, as the table's), the last part of the row stored under a
// mask.
SOMNARA_WIDE_TARGET void RenderFluidRowWide(const FluidTables& tables,
                                            const uint16_t (&start)[kFluidWaves],
                                            const uint16_t (&stepX)[kFluidWaves], BYTE* out,
                                            LONG width) {
    alignas(64) uint8_t odd[64];
    for (int i = 0; i < 64; ++i)
        odd[i] = static_cast<uint8_t>(2 * i + 1);
    const __m512i oddBytes = _mm512_load_si512(reinterpret_cast<const void*>(odd));
    const WideTable table(tables.wave.data());
    WideWaveLanes waves[kFluidWaves] = {{start[0], stepX[0]},
                                        {start[1], stepX[1]},
                                        {start[2], stepX[2]},
                                        {start[3], stepX[3]},
                                        {start[4], stepX[4]}};
    for (LONG x = 0; x < width; x += 64) {
        __m512i sum = _mm512_setzero_si512();
        for (WideWaveLanes& wave : waves) {
            sum = _mm512_add_epi8(sum, table.Look(wave.Indices(oddBytes)));
            wave.Advance();
        }
        const LONG count = std::min<LONG>(64, width - x);
        const __mmask64 keep = count == 64 ? ~__mmask64{0} : (__mmask64{1} << count) - 1;
        _mm512_mask_storeu_epi8(out + x, keep, sum);
    }
}

bool WideRowsAvailable() {
    static const bool available = __builtin_cpu_supports("avx512f") &&
                                  __builtin_cpu_supports("avx512bw") &&
                                  __builtin_cpu_supports("avx512vbmi");
    return available;
}
#endif

} // namespace

bool FluidRowFormAvailable(FluidRowForm form) {
#if defined(__x86_64__)
    if (form == FluidRowForm::Wide) return WideRowsAvailable();
#endif
    return form == FluidRowForm::Narrow;
}

void BuildFluidTables(FluidTables& tables, const WaveTable& wave) {
    tables.wave = wave;
    for (int high = 0; high < 256; ++high) {
        for (int low = 0; low < 256; ++low)
            tables.pairs[high << 8 | low] = static_cast<uint8_t>(wave[low] + wave[high]);
    }
}

WaveVectors ComputeWaveVectors(float angle, int32_t radius) {
    WaveVectors vectors{};
    float theta = angle;
    for (WaveVector& vector : vectors) {
        vector.dx = static_cast<int32_t>(radius * std::sin(Radians(theta)));
        vector.dy = static_cast<int32_t>(radius * std::cos(Radians(theta)));
        theta = NextWaveAngle(theta);
    }
    return vectors;
}

void RenderFluidFrame(const FluidTables& tables, FluidState& state, BYTE* buffer, LONG width,
                      LONG height) {
    const FluidRowForm form =
        FluidRowFormAvailable(FluidRowForm::Wide) ? FluidRowForm::Wide : FluidRowForm::Narrow;
    RenderFluidFrame(form, tables, state, buffer, width, height);
}

void RenderFluidFrame(FluidRowForm form, const FluidTables& tables, FluidState& state, BYTE* buffer,
                      LONG width, LONG height) {
    auto row = RenderFluidRow;
#if defined(__x86_64__)
    if (form == FluidRowForm::Wide && WideRowsAvailable()) row = RenderFluidRowWide;
#else
    (void)form;
#endif
    const WaveVectors vectors = ComputeWaveVectors(state.angle, state.radius);
    const int32_t halfWidth = width / 2, halfHeight = height / 2;
    // Only bits 8..15 of a wave's position index the table, so positions are carried modulo
    // 2^16, each starting with its wave's phase already in those bits.
    uint16_t rowStart[kFluidWaves], stepX[kFluidWaves], stepY[kFluidWaves];
    for (int n = 0; n < kFluidWaves; ++n) {
        const WaveVector& v = vectors[n];
        stepX[n] = static_cast<uint16_t>(v.dx);
        stepY[n] = static_cast<uint16_t>(v.dy);
        const uint32_t centreOffset = static_cast<uint32_t>(-halfWidth * v.dx - halfHeight * v.dy);
        rowStart[n] = static_cast<uint16_t>(centreOffset + ((state.phase + n) << 8));
    }
    BYTE* out = buffer;
    for (LONG y = 0; y < height; ++y, out += width) {
        row(tables, rowStart, stepX, out, width);
        for (int n = 0; n < kFluidWaves; ++n)
            rowStart[n] = static_cast<uint16_t>(rowStart[n] + stepY[n]);
    }
    state.phase += kFluidWaves;
}

void RenderFluidFrameReference(const WaveTable& table, FluidState& state, BYTE* buffer, LONG width,
                               LONG height) {
    std::memset(buffer, 0, static_cast<size_t>(width) * static_cast<size_t>(height));
    const int32_t halfWidth = width / 2, halfHeight = height / 2;
    float theta = state.angle;
    for (int n = 0; n < kFluidWaves; ++n) {
        const int32_t dx = static_cast<int32_t>(state.radius * std::sin(Radians(theta)));
        const int32_t dy = static_cast<int32_t>(state.radius * std::cos(Radians(theta)));
        int32_t rowStart = -halfWidth * dx - halfHeight * dy;
        BYTE* pixel = buffer;
        for (LONG y = 0; y < height; ++y) {
            int32_t u = rowStart;
            for (LONG x = 0; x < width; ++x) {
                const uint8_t index = static_cast<uint8_t>((u >> 8) + state.phase);
                *pixel = static_cast<uint8_t>(*pixel + table[index]);
                ++pixel;
                u += dx;
            }
            rowStart += dy;
        }
        theta = NextWaveAngle(theta);
        state.phase += 1;
    }
}

void AdvanceFluidState(FluidState& state) {
    state.radius += state.radiusStep;
    state.angle = static_cast<float>(Radians(state.angle) + kRadiansPerFrame);
    if (state.radius < kRadiusLow || state.radius > kRadiusHigh)
        state.radiusStep = -state.radiusStep;
    state.phase += kPhasePerFrame;
}

} // namespace somnara::fluid
