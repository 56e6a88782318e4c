// The 256-entry sine table the plasma and fluid effects read their wave values from.
#pragma once

#include <array>
#include <cstdint>

#include "family.h"

namespace somnara::plasma {

// One full sine period over 256 entries, scaled to at most 60; entries are two's-complement
// bytes for the signed shape and 0..60 for the absolute one.
using WaveTable = std::array<uint8_t, 256>;

WaveTable BuildWaveTable(SineShape shape);

} // namespace somnara::plasma
