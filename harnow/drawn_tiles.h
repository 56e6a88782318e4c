// The tiles an attractor frame drew in (framework/tile_areas.h): each frame clears only the tiles
// the frame before drew in, and tells the blitter that only the tiles of those two frames can have
// changed.
#pragma once

#include <cstdint>

#include "os2/types.h"
#include "plot_attractor.h"
#include "somnara/video.h"

namespace somnara::harnow {

// Zeroes the marked tiles of a width x height image.
void ClearDrawnTiles(BYTE* image, LONG width, LONG height, const uint8_t* drawnTiles);

} // namespace somnara::harnow
