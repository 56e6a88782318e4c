// One fluid frame: five plane waves through the image centre, summed pixel by pixel from the sine
// table, and the state that turns them, swings their wavelength and moves them along.
#pragma once

#include <array>
#include <cstdint>

#include "os2/types.h"
#include "plasma/wave_table.h"

namespace somnara::fluid {

using plasma::WaveTable;

constexpr int kFluidWaves = 5;

struct FluidState {
    float angle;        // direction of the first wave in radians; kept in single precision
    int32_t radius;     // length of every wave vector, in 1/256 table steps per pixel
    int32_t radiusStep; // +10 or -10, turned round beyond 100 and 2000
    uint32_t phase;     // table offset of the first wave; only the low 8 bits matter
};

constexpr FluidState kFluidStartState = {0.0f, 1400, -10, 0};

struct WaveVector {
    int32_t dx; // table advance (x 256) per pixel to the right
    int32_t dy; // table advance (x 256) per row down
};
using WaveVectors = std::array<WaveVector, kFluidWaves>;

// The vectors of one frame: wave n points 2.5 n radians (added in single precision) past angle.
WaveVectors ComputeWaveVectors(float angle, int32_t radius);

// The tables of the fast frame, built once per run from the wave table: the table itself, and the
// 8-bit sums of every two of its entries, entry (high << 8 | low) = wave[low] + wave[high].
struct FluidTables {
    WaveTable wave;
    std::array<uint8_t, 65536> pairs;
};
void BuildFluidTables(FluidTables& tables, const WaveTable& wave);

// How the fused pass sums a row: Narrow on every processor (8 pixels at a time where there are
// 16-byte vectors, waves 0 and 1, and 2 and 3, read together from the pair table); Wide 64 pixels
// at a time, the wave table held in 64-byte vectors and read by byte permutations, where the
// processor has them. Both give the same pixels.
enum class FluidRowForm { Narrow, Wide };
bool FluidRowFormAvailable(FluidRowForm form);

// Overwrites all width x height bytes; advances state.phase by one per wave. The five waves are
// summed in one pass: each wave's phase is folded into its running 16-bit position (only bits
// 8..15 index the table). Rows are summed in the widest form the processor has.
void RenderFluidFrame(const FluidTables& tables, FluidState& state, BYTE* buffer, LONG width,
                      LONG height);
// The same in the given form (Narrow where Wide is not available).
void RenderFluidFrame(FluidRowForm form, const FluidTables& tables, FluidState& state, BYTE* buffer,
                      LONG width, LONG height);

// The same pixels as a clearing pass and then one pass per wave; the yardstick of the fast form.
void RenderFluidFrameReference(const WaveTable& table, FluidState& state, BYTE* buffer, LONG width,
                               LONG height);

// After a presented frame: radius, angle + 0.02, the radius step's turn, phase + 3.
void AdvanceFluidState(FluidState& state);

} // namespace somnara::fluid
