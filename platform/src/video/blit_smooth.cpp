// The smooth upscale of DiveBlitImage: bilinear interpolation in fixed point (1/256 pixel), for
// low-resolution images shown on large screens. Each source line the destination needs is
// interpolated across once into 8.8 channel values; each destination row then mixes the two lines
// around it. Integer arithmetic throughout, so every pixel is exactly the formula in the header.
#include <algorithm>
#include <vector>

#include "video/blit_kernel.h"

// The per-pixel loops here pay for vectorising with a loop tail; the build's default cost model
// leaves them scalar, at twice the time. (Clang has no such switch and vectorises them as it is.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("vect-cost-model=dynamic")
#endif

// Mixing rows takes half the time again with 32-byte vectors, where the processor has them. Each
// loop is compiled twice and chosen once at run time; not through an ifunc, whose resolver runs
// while the library is relocated, before a sanitizer's run time is ready.
#if defined(__x86_64__)
#define SOMNARA_WIDE_TARGET __attribute__((target("avx2")))
#include <cstdlib>
#include <cstring>
#endif

namespace somnara::platform::video {

namespace {

constexpr int64_t kOne = 256; // one pixel in the fixed-point positions

// Where destination position d (0..destinationSize) samples a source of sourceSize pixels:
// the two source pixels around it and the weight of the second.
struct Sample {
    uint32_t first, second;
    uint32_t weight; // 0..255
};

Sample SampleAt(int64_t d, uint64_t sourceSize, uint64_t destinationSize) {
    const int64_t centre = static_cast<int64_t>((2 * static_cast<uint64_t>(d) + 1) * sourceSize *
                                                (kOne / 2) / destinationSize) -
                           kOne / 2;
    const int64_t position =
        std::clamp<int64_t>(centre, 0, (static_cast<int64_t>(sourceSize) - 1) * kOne);
    const auto first = static_cast<uint32_t>(position / kOne);
    const auto second = std::min<uint32_t>(first + 1, static_cast<uint32_t>(sourceSize - 1));
    return {first, second, static_cast<uint32_t>(position % kOne)};
}

// One source line interpolated across for the destination columns of a span: each channel
// times 256 (0..65280), indexed by surface column.
struct AcrossLine {
    int64_t sourceRow = -1;
    std::vector<uint16_t> red, green, blue;
};

__attribute__((always_inline)) inline void InterpolateAcrossBody(const BYTE* sourceLine,
                                                                 const BlitPalette& palette,
                                                                 const std::vector<Sample>& columns,
                                                                 int64_t dstX, int64_t x0,
                                                                 int64_t x1, AcrossLine& out) {
    for (int64_t x = x0; x < x1; ++x) {
        const Sample& s = columns[static_cast<size_t>(x - dstX)];
        const uint32_t a = palette.pixel[sourceLine[s.first]];
        const uint32_t b = palette.pixel[sourceLine[s.second]];
        const uint32_t keep = kOne - s.weight;
        out.red[x] = static_cast<uint16_t>((a >> 16 & 255) * keep + (b >> 16 & 255) * s.weight);
        out.green[x] = static_cast<uint16_t>((a >> 8 & 255) * keep + (b >> 8 & 255) * s.weight);
        out.blue[x] = static_cast<uint16_t>((a & 255) * keep + (b & 255) * s.weight);
    }
}

// One destination row from the lines above and below it; below is the lower line's weight.
__attribute__((always_inline)) inline void MixDownBody(const AcrossLine& upper,
                                                       const AcrossLine& lower, uint32_t below,
                                                       int64_t x0, int64_t x1,
                                                       uint32_t* __restrict out) {
    const uint32_t keep = kOne - below;
    const uint16_t* __restrict redUp = upper.red.data();
    const uint16_t* __restrict greenUp = upper.green.data();
    const uint16_t* __restrict blueUp = upper.blue.data();
    const uint16_t* __restrict redDown = lower.red.data();
    const uint16_t* __restrict greenDown = lower.green.data();
    const uint16_t* __restrict blueDown = lower.blue.data();
    for (int64_t x = x0; x < x1; ++x) {
        const uint32_t red = (redUp[x] * keep + redDown[x] * below + 32768) >> 16;
        const uint32_t green = (greenUp[x] * keep + greenDown[x] * below + 32768) >> 16;
        const uint32_t blue = (blueUp[x] * keep + blueDown[x] * below + 32768) >> 16;
        out[x] = red << 16 | green << 8 | blue;
    }
}

bool WideVectors() {
#if defined(__x86_64__)
    static const bool wide = [] {
        const char* off = std::getenv("SOMNARA_BLIT_NO_AVX2");
        return __builtin_cpu_supports("avx2") && !(off && std::strcmp(off, "1") == 0);
    }();
    return wide;
#else
    return false;
#endif
}

void InterpolateAcrossNarrow(const BYTE* sourceLine, const BlitPalette& palette,
                             const std::vector<Sample>& columns, int64_t dstX, int64_t x0,
                             int64_t x1, AcrossLine& out) {
    InterpolateAcrossBody(sourceLine, palette, columns, dstX, x0, x1, out);
}

void MixDownNarrow(const AcrossLine& upper, const AcrossLine& lower, uint32_t below, int64_t x0,
                   int64_t x1, uint32_t* __restrict out) {
    MixDownBody(upper, lower, below, x0, x1, out);
}

#if defined(__x86_64__)
SOMNARA_WIDE_TARGET void InterpolateAcrossWide(const BYTE* sourceLine, const BlitPalette& palette,
                                               const std::vector<Sample>& columns, int64_t dstX,
                                               int64_t x0, int64_t x1, AcrossLine& out) {
    InterpolateAcrossBody(sourceLine, palette, columns, dstX, x0, x1, out);
}

SOMNARA_WIDE_TARGET void MixDownWide(const AcrossLine& upper, const AcrossLine& lower,
                                     uint32_t below, int64_t x0, int64_t x1,
                                     uint32_t* __restrict out) {
    MixDownBody(upper, lower, below, x0, x1, out);
}
#endif

void InterpolateAcross(const BYTE* sourceLine, const BlitPalette& palette,
                       const std::vector<Sample>& columns, int64_t dstX, int64_t x0, int64_t x1,
                       AcrossLine& out) {
#if defined(__x86_64__)
    if (WideVectors())
        return InterpolateAcrossWide(sourceLine, palette, columns, dstX, x0, x1, out);
#endif
    InterpolateAcrossNarrow(sourceLine, palette, columns, dstX, x0, x1, out);
}

void MixDown(const AcrossLine& upper, const AcrossLine& lower, uint32_t below, int64_t x0,
             int64_t x1, uint32_t* __restrict out) {
#if defined(__x86_64__)
    if (WideVectors()) return MixDownWide(upper, lower, below, x0, x1, out);
#endif
    MixDownNarrow(upper, lower, below, x0, x1, out);
}

} // namespace

void BlitSmooth(const BlitSource& source, const BlitGeometry& geometry, const BlitPalette& palette,
                const BlitSurface& surface) {
    BlitGeometry g;
    BlitSpan spans[kMaxVisibleRects];
    const ULONG spanCount = PrepareBlit(source, geometry, surface, g, spans);
    if (spanCount == 0) return;

    thread_local std::vector<Sample> columns;
    columns.resize(g.dstWidth);
    for (ULONG dx = 0; dx < g.dstWidth; ++dx)
        columns[dx] = SampleAt(dx, g.srcWidth, g.dstWidth);
    thread_local AcrossLine lines[2];
    for (AcrossLine& line : lines) {
        line.red.resize(static_cast<size_t>(surface.width));
        line.green.resize(static_cast<size_t>(surface.width));
        line.blue.resize(static_cast<size_t>(surface.width));
    }

    const int64_t areaTop = int64_t{surface.height} - g.dstY - int64_t{g.dstHeight};
    auto imageRow = [&](uint32_t row) { return g.srcY + (g.invert ? g.srcHeight - 1 - row : row); };
    for (ULONG i = 0; i < spanCount; ++i) {
        const BlitSpan& s = spans[i];
        // A line interpolated across for one span is no use to the next.
        lines[0].sourceRow = lines[1].sourceRow = -1;
        for (int64_t y = s.top; y < s.bottom; ++y) {
            const Sample down = SampleAt(y - areaTop, g.srcHeight, g.dstHeight);
            const int64_t upperRow = imageRow(down.first), lowerRow = imageRow(down.second);
            // A line is interpolated only when neither cached line holds it, into the one the
            // other row does not need.
            auto lineFor = [&](int64_t row, const AcrossLine* needed) -> const AcrossLine& {
                for (AcrossLine& cached : lines)
                    if (cached.sourceRow == row) return cached;
                AcrossLine& free = &lines[0] == needed ? lines[1] : lines[0];
                InterpolateAcross(source.pixels + static_cast<size_t>(row) * source.lineBytes +
                                      g.srcX,
                                  palette, columns, g.dstX, s.left, s.right, free);
                free.sourceRow = row;
                return free;
            };
            const AcrossLine* lowerCached = lines[0].sourceRow == lowerRow   ? &lines[0]
                                            : lines[1].sourceRow == lowerRow ? &lines[1]
                                                                             : nullptr;
            const AcrossLine& upper = lineFor(upperRow, lowerCached);
            const AcrossLine& lower = lineFor(lowerRow, &upper);
            MixDown(upper, lower, down.weight, s.left, s.right, surface.pixels + y * surface.pitch);
        }
    }
}

} // namespace somnara::platform::video
