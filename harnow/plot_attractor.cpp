// The chaos game's inner loop: integer only, 64-bit products shifted back to 16.16, sums that wrap
// in 32 bits as the registers they were made for.
//
// Laid out for few operations per point, as the point's path is one serial chain: the maps'
// coefficients sit in one small array per coefficient indexed by the map number (a load each, no
// address arithmetic), and the centre offset is folded into the rounding constant:
// ((x + 32768) >> 16) + cx == (x + 32768 + cx * 65536) >> 16 in 64 bits.
#include "plot_attractor.h"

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

void PlotAttractor(BYTE* image, const PlotParams& params) {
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
        if (px < width && py < height) ++image[py * width + px];
    }
}

} // namespace somnara::harnow
