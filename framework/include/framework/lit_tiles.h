// The tiles of a frame that show a colour, for effects whose palette is black below some index
// and whose passes (the fades' smoothing, lorimet's blur) change indices over much of the picture
// where they all stay black: a pixel can only show another colour where the frame before or this
// one holds an index that is not black, so the blitter is told to look only at the tiles of
// either frame that do (TileAreas).
#pragma once

#include <cstdint>

#include "framework/tile_areas.h"
#include "os2/types.h"

namespace somnara::framework {

// The lowest index the 256 entries show as a colour other than black; 256 when all are black.
unsigned FirstLitIndex(const RGB2* palette);

// Sets the mark of each tile (tile_areas.h) to 1 where the width x height image holds an index of
// firstLit or above, else to 0.
void MarkLitTiles(const BYTE* image, LONG width, LONG height, unsigned firstLit, uint8_t* marks);

} // namespace somnara::framework
