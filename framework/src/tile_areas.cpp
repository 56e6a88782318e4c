// Naming the tiles marked in two frames to the blitter.
#include "framework/tile_areas.h"

#include <algorithm>

namespace somnara::framework {

// Marked runs in a row are parted by at least one clear tile, so a row of 5 tiles yields at most
// (5 + 1) / 2 = 3 areas.
size_t MostTileAreas(LONG width, LONG height) {
    return (AreaTilesAcross(width) + 1) / 2 * AreaTilesDown(height);
}

// Writes without a bounds check, so areas needs room for MostTileAreas of the same size. Runs are
// joined only along a row, never across rows.
ULONG TileAreas(const uint8_t* before, const uint8_t* now, LONG width, LONG height,
                platform::ImageArea* areas) {
    const size_t across = AreaTilesAcross(width);
    ULONG count = 0;
    for (size_t b = 0; b < AreaTilesDown(height); ++b) {
        const uint8_t* was = before + b * across;
        const uint8_t* is = now + b * across;
        const auto top = static_cast<ULONG>(b) * kAreaTileHeight;
        const auto bottom = std::min<ULONG>(top + kAreaTileHeight, static_cast<ULONG>(height));
        for (size_t t = 0; t < across;) {
            if (!(was[t] | is[t])) {
                ++t;
                continue;
            }
            size_t end = t;
            while (end < across && (was[end] | is[end]))
                ++end;
            // The end is exclusive, and the clamp keeps a last, partly covered tile from reaching
            // past the image.
            const ULONG right = std::min<ULONG>(static_cast<ULONG>(end) * kAreaTileWidth,
                                                static_cast<ULONG>(width));
            areas[count++] = {static_cast<ULONG>(t) * kAreaTileWidth, top, right, bottom};
            t = end;
        }
    }
    return count;
}

} // namespace somnara::framework
