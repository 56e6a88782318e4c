// One plasma frame: every pixel the 8-bit sum of two column waves and two row waves read from the
// sine table, and the phases that drift from frame to frame.
#pragma once

#include <cstdint>

#include "os2/types.h"
#include "wave_table.h"

namespace somnara::plasma {

// Only the low 8 bits index the table; the counters run on without bound and wrap modulo 2^32
// (a multiple of 256), which is why they are unsigned.
struct PlasmaPhases {
    uint32_t col1;
    uint32_t col2;
    uint32_t row1;
    uint32_t row2;
};

constexpr PlasmaPhases kPlasmaStartPhases = {100, 200, 100, 150};

// col1 - 1, col2 - 3, row1 - 4, row2 + 2.
void AdvancePlasmaPhases(PlasmaPhases& phases);

// Writes all width x height bytes of the buffer. A row is one constant (its two row terms) added
// to one array of column terms that repeats every 256 columns.
void RenderPlasmaFrame(const WaveTable& table, const PlasmaPhases& phases, BYTE* buffer, LONG width,
                       LONG height);

// The same pixels, the four table reads made for every pixel; the yardstick of the fast form.
void RenderPlasmaFrameReference(const WaveTable& table, const PlasmaPhases& phases, BYTE* buffer,
                                LONG width, LONG height);

} // namespace somnara::plasma
