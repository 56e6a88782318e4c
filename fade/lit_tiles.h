// The tiles of a fade frame that show a colour. The fade palette is black below its first fade
// index, and the smoothing changes indices over much of the picture where they all stay black:
// a pixel can only show another colour where the frame before or this one holds an index that is
// not black, so the blitter is told to look only at the tiles of either frame that do.
#pragma once

#include <cstddef>
#include <cstdint>

#include "os2/types.h"
#include "somnara/video.h"

namespace somnara::fade {

constexpr LONG kLitTileWidth = 16, kLitTileHeight = 8;

size_t LitTileCount(LONG width, LONG height);

// The lowest index the 256 entries show as a colour other than black; 256 when all are black.
unsigned FirstLitIndex(const RGB2* palette);

// Sets each tile's mark (LitTileCount of them, row by row) to 1 where the width x height image
// holds an index of firstLit or above, else to 0.
void MarkLitTiles(const BYTE* image, LONG width, LONG height, unsigned firstLit, uint8_t* marks);

// The largest number of areas LitAreas gives for a width x height image.
size_t MostLitAreas(LONG width, LONG height);

// The tiles marked in either frame as areas, runs along each row of tiles; returns their number.
ULONG LitAreas(const uint8_t* before, const uint8_t* now, LONG width, LONG height,
               platform::ImageArea* areas);

} // namespace somnara::fade
