// The tiles an attractor frame drew in: each frame clears only the tiles the frame before drew
// in, and tells the blitter that only the tiles of those two frames can have changed.
#pragma once

#include <cstdint>

#include "os2/types.h"
#include "plot_attractor.h"
#include "somnara/video.h"

namespace somnara::harnow {

// Zeroes the marked tiles of a width x height image.
void ClearDrawnTiles(BYTE* image, LONG width, LONG height, const uint8_t* drawnTiles);

// The largest number of areas DrawnAreas gives for a width x height image.
size_t MostDrawnAreas(LONG width, LONG height);

// The tiles marked in either frame as areas, runs along each row of tiles; returns their number.
ULONG DrawnAreas(const uint8_t* before, const uint8_t* now, LONG width, LONG height,
                 platform::ImageArea* areas);

} // namespace somnara::harnow
