// The chaos game's inner loop: integer only, 64-bit products shifted back to 16.16, sums that wrap
// in 32 bits as the registers they were made for.
#include "plot_attractor.h"

namespace somnara::harnow {

namespace {

// (m * v) >> 16 with the product in 64 bits and an arithmetic shift; the low 32 bits.
inline uint32_t MulFixed(int32_t m, int32_t v) {
    return static_cast<uint32_t>((static_cast<int64_t>(m) * v) >> 16);
}

} // namespace

void PlotAttractor(BYTE* image, const PlotParams& params) {
    const uint8_t* choices = params.choices;
    const IfsTransform* maps = params.transforms;
    const uint32_t width = static_cast<uint32_t>(params.width);
    const uint32_t height = static_cast<uint32_t>(params.height);
    const int32_t centreX = params.centreX, centreY = params.centreY;
    int32_t x = 0, y = 0;
    for (LONG n = params.count; n > 0; --n) {
        const IfsTransform& m = maps[choices[n - 1]];
        const int32_t nx = static_cast<int32_t>(MulFixed(m.m00, x) + MulFixed(m.m01, y) +
                                                static_cast<uint32_t>(m.tx));
        const int32_t ny = static_cast<int32_t>(MulFixed(m.m10, x) + MulFixed(m.m11, y) +
                                                static_cast<uint32_t>(m.ty));
        x = nx;
        y = ny;
        // Nearest whole pixel, halves upward.
        const int32_t px =
            (static_cast<int32_t>(static_cast<uint32_t>(x) + 32768u) >> 16) + centreX;
        const int32_t py =
            (static_cast<int32_t>(static_cast<uint32_t>(y) + 32768u) >> 16) + centreY;
        // One unsigned compare per axis also rejects negative positions.
        if (static_cast<uint32_t>(px) < width && static_cast<uint32_t>(py) < height) {
            ++image[static_cast<uint32_t>(py) * width + static_cast<uint32_t>(px)];
        }
    }
}

} // namespace somnara::harnow
