// An image cut into tiles of 16 x 8 pixels, one mark each, row by row: how an effect that knows
// where its picture can have changed keeps count of it, and names it to the blitter
// (NoteDrawnAreas) as the tiles marked in this frame or the last. The last tiles in a row or
// column may be cut short.
#pragma once

#include <cstddef>
#include <cstdint>

#include "os2/types.h"
#include "somnara/video.h"

namespace somnara::framework {

constexpr LONG kAreaTileWidth = 16, kAreaTileHeight = 8;

inline size_t AreaTilesAcross(LONG width) {
    return static_cast<size_t>((width + kAreaTileWidth - 1) / kAreaTileWidth);
}
inline size_t AreaTilesDown(LONG height) {
    return static_cast<size_t>((height + kAreaTileHeight - 1) / kAreaTileHeight);
}
inline size_t AreaTileCount(LONG width, LONG height) {
    return AreaTilesAcross(width) * AreaTilesDown(height);
}

// The largest number of areas TileAreas gives for a width x height image.
size_t MostTileAreas(LONG width, LONG height);

// The tiles marked in either frame as areas, runs along each row of tiles; returns their number.
ULONG TileAreas(const uint8_t* before, const uint8_t* now, LONG width, LONG height,
                platform::ImageArea* areas);

} // namespace somnara::framework
