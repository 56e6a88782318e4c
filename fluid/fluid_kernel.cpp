// The fluid frame, in its fused fast form and in the straightforward form the tests hold it
// against, and the per-frame motion of the waves.
#include "fluid_kernel.h"

#include <cmath>
#include <cstring>

namespace somnara::fluid {

namespace {

constexpr double kRadiansBetweenWaves = 2.5;
constexpr double kRadiansPerFrame = 0.02;
constexpr int32_t kRadiusLow = 100;
constexpr int32_t kRadiusHigh = 2000;
constexpr uint32_t kPhasePerFrame = 3; // besides the + 1 of each of the five waves

// A float angle taken as a double, as C would hand it to sin and cos (the float overloads of
// std::sin give other vectors after about a hundred frames).
double Radians(float angle) { return static_cast<double>(angle); }

float NextWaveAngle(float angle) {
    return static_cast<float>(Radians(angle) + kRadiansBetweenWaves);
}

} // namespace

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

void RenderFluidFrame(const WaveTable& table, FluidState& state, BYTE* buffer, LONG width,
                      LONG height) {
    const WaveVectors vectors = ComputeWaveVectors(state.angle, state.radius);
    const int32_t halfWidth = width / 2, halfHeight = height / 2;
    // Only bits 8..15 of a wave's position index the table, so positions are carried modulo
    // 2^16 in unsigned arithmetic, each starting with its wave's phase already in those bits.
    uint32_t rowStart[kFluidWaves], stepX[kFluidWaves], stepY[kFluidWaves];
    for (int n = 0; n < kFluidWaves; ++n) {
        const WaveVector& v = vectors[n];
        stepX[n] = static_cast<uint32_t>(v.dx);
        stepY[n] = static_cast<uint32_t>(v.dy);
        rowStart[n] = static_cast<uint32_t>(-halfWidth * v.dx - halfHeight * v.dy) +
                      ((state.phase + static_cast<uint32_t>(n)) << 8);
    }
    const uint8_t* t = table.data();
    BYTE* out = buffer;
    for (LONG y = 0; y < height; ++y, out += width) {
        uint32_t u0 = rowStart[0], u1 = rowStart[1], u2 = rowStart[2], u3 = rowStart[3],
                 u4 = rowStart[4];
        for (LONG x = 0; x < width; ++x) {
            out[x] = static_cast<uint8_t>(t[(u0 >> 8) & 0xFF] + t[(u1 >> 8) & 0xFF] +
                                          t[(u2 >> 8) & 0xFF] + t[(u3 >> 8) & 0xFF] +
                                          t[(u4 >> 8) & 0xFF]);
            u0 += stepX[0];
            u1 += stepX[1];
            u2 += stepX[2];
            u3 += stepX[3];
            u4 += stepX[4];
        }
        for (int n = 0; n < kFluidWaves; ++n) rowStart[n] += stepY[n];
    }
    state.phase += kFluidWaves;
}

void RenderFluidFrameReference(const WaveTable& table, FluidState& state, BYTE* buffer,
                               LONG width, LONG height) {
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
