// Builds the sine table once per run; the only trigonometry of the plasma effects.
#include "wave_table.h"

#include <cmath>

namespace somnara::plasma {

namespace {

// 3.14159265 / 128 as a double, so that 256 entries make (almost exactly) one period.
constexpr double kRadiansPerEntry = 3.14159265 / 128;
constexpr double kAmplitude = 60;

} // namespace

WaveTable BuildWaveTable(SineShape shape) {
    WaveTable table{};
    for (int i = 0; i < 256; ++i) {
        double wave = std::sin(i * kRadiansPerEntry);
        if (shape == SineShape::Absolute) wave = std::fabs(wave);
        // Truncation toward zero, stored as the low byte of the two's-complement value.
        table[i] = static_cast<uint8_t>(static_cast<int32_t>(kAmplitude * wave));
    }
    return table;
}

} // namespace somnara::plasma
