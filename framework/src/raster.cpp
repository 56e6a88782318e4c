// Palette ramps and the integer drawing primitives: pixel, fixed-point line and plus-shaped dot.
// The four-neighbour smoothing pass lives in smoothing.cpp.
#include "framework/raster.h"

#include <algorithm>
#include <cstdint>

#include "os2/dive.h"

namespace somnara::framework {

namespace {

constexpr LONG kPaletteSize = 256;

// 16.16 arithmetic that wraps like the 32-bit registers it was designed for, without signed
// overflow: only coordinates far beyond any image would ever wrap.
inline int32_t Fixed(LONG value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) << 16);
}
inline int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
// (delta * 65536) / count, truncated toward zero.
inline int32_t FixedStep(LONG delta, LONG count) {
    return static_cast<int32_t>((static_cast<int64_t>(delta) * 65536) / count);
}

// Writes the ramp entries for the indices first .. min(last, stopAt) into table[0 ..]; the step
// is always taken over the whole ramp, last - first. Returns the number of entries written.
LONG BuildRampEntries(RGB2* table, LONG first, LONG last, LONG stopAt, LONG r1, LONG g1, LONG b1,
                      LONG r2, LONG g2, LONG b2) {
    if (last < first) return 0;
    const LONG end = std::min(last, stopAt);
    if (end < first) return 0;
    const LONG d = last - first;
    // A one-entry ramp has no step; its only entry is the start colour either way.
    const int32_t stepR = d == 0 ? 0 : FixedStep(r2 - r1, d);
    const int32_t stepG = d == 0 ? 0 : FixedStep(g2 - g1, d);
    const int32_t stepB = d == 0 ? 0 : FixedStep(b2 - b1, d);
    int32_t accR = Fixed(r1), accG = Fixed(g1), accB = Fixed(b1);
    for (LONG i = first; i <= end; ++i) {
        RGB2& entry = table[i - first];
        entry.bRed = static_cast<BYTE>(accR >> 16);
        entry.bGreen = static_cast<BYTE>(accG >> 16);
        entry.bBlue = static_cast<BYTE>(accB >> 16);
        entry.fcOptions = 0;
        accR = WrapAdd(accR, stepR);
        accG = WrapAdd(accG, stepG);
        accB = WrapAdd(accB, stepB);
    }
    return end - first + 1;
}

} // namespace

LONG BuildPaletteRamp(RGB2* table, LONG first, LONG last, LONG r1, LONG g1, LONG b1, LONG r2,
                      LONG g2, LONG b2) {
    return BuildRampEntries(table, first, last, last, r1, g1, b1, r2, g2, b2);
}

ULONG PaletteRamp(ULONG diveInstance, LONG first, LONG last, LONG r1, LONG g1, LONG b1, LONG r2,
                  LONG g2, LONG b2) {
    RGB2 table[kPaletteSize] = {};
    // Entries past index 255 do not exist: a ramp that would reach beyond the palette is cut
    // there, with its step still taken over its whole length.
    const LONG count =
        first < 0 || first >= kPaletteSize
            ? 0
            : BuildRampEntries(table, first, last, kPaletteSize - 1, r1, g1, b1, r2, g2, b2);
    return DiveSetSourcePalette(diveInstance, static_cast<ULONG>(std::max<LONG>(first, 0)),
                                static_cast<ULONG>(count), reinterpret_cast<PBYTE>(table));
}

void PutPixel(const Image& image, LONG x, LONG y, BYTE index) {
    image.pixels[y * image.width + x] = index;
}

void DrawLine(const Image& image, LONG x0, LONG y0, LONG x1, LONG y1, BYTE index) {
    const LONG dx = x1 - x0, dy = y1 - y0;
    const LONG adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    LONG count = adx > ady ? adx : ady;
    if (count == 0) count = 1;
    const int32_t sx = FixedStep(dx, count), sy = FixedStep(dy, count);
    int32_t ax = Fixed(x0), ay = Fixed(y0);
    for (LONG step = 0; step <= count; ++step) {
        image.pixels[(ay >> 16) * image.width + (ax >> 16)] = index;
        ax = WrapAdd(ax, sx);
        ay = WrapAdd(ay, sy);
    }
}

void StampPlus(const Image& image, LONG x, LONG y, BYTE index) {
    BYTE* centre = image.pixels + y * image.width + x;
    centre[-image.width] = index;
    centre[-1] = index;
    centre[0] = index;
    centre[1] = index;
    centre[image.width] = index;
}

} // namespace somnara::framework
