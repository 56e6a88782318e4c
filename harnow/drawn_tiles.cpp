// Clearing drawn tiles.
#include "drawn_tiles.h"

#include <algorithm>
#include <cstring>

namespace somnara::harnow {

// Walks the image one row of tiles at a time and joins neighbouring marked tiles into a run, so
// that each pixel row of a run takes a single memset.
void ClearDrawnTiles(BYTE* image, LONG width, LONG height, const uint8_t* drawnTiles) {
    const size_t across = framework::AreaTilesAcross(width);
    for (size_t b = 0; b < framework::AreaTilesDown(height); ++b) {
        const uint8_t* band = drawnTiles + b * across;
        const LONG top = static_cast<LONG>(b) * framework::kAreaTileHeight;
        // The last band may be cut short; unclipped, the clearing would run past the image.
        const LONG bottom = std::min(top + framework::kAreaTileHeight, height);
        for (size_t t = 0; t < across;) {
            if (!band[t]) {
                ++t;
                continue;
            }
            size_t end = t;
            while (end < across && band[end])
                ++end;
            const LONG left = static_cast<LONG>(t) * framework::kAreaTileWidth;
            // Likewise at the right edge, where the excess would wipe the start of the next pixel
            // row.
            const LONG right = std::min(static_cast<LONG>(end) * framework::kAreaTileWidth, width);
            for (LONG y = top; y < bottom; ++y)
                std::memset(image + static_cast<size_t>(y) * static_cast<size_t>(width) +
                                static_cast<size_t>(left),
                            0, static_cast<size_t>(right - left));
            // The tile at end is unmarked or past the row.
            t = end;
        }
    }
}

} // namespace somnara::harnow
