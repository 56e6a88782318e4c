// Clearing drawn tiles and naming them to the blitter.
#include "drawn_tiles.h"

#include <algorithm>
#include <cstring>

namespace somnara::harnow {

namespace {

size_t TilesDown(LONG height) {
    return static_cast<size_t>((height + kDrawnTileHeight - 1) / kDrawnTileHeight);
}

} // namespace

void ClearDrawnTiles(BYTE* image, LONG width, LONG height, const uint8_t* drawnTiles) {
    const size_t across = DrawnTilesAcross(width);
    for (size_t b = 0; b < TilesDown(height); ++b) {
        const uint8_t* band = drawnTiles + b * across;
        const LONG top = static_cast<LONG>(b) * kDrawnTileHeight;
        const LONG bottom = std::min(top + kDrawnTileHeight, height);
        for (size_t t = 0; t < across;) {
            if (!band[t]) {
                ++t;
                continue;
            }
            size_t end = t;
            while (end < across && band[end])
                ++end;
            const LONG left = static_cast<LONG>(t) * kDrawnTileWidth;
            const LONG right = std::min(static_cast<LONG>(end) * kDrawnTileWidth, width);
            for (LONG y = top; y < bottom; ++y)
                std::memset(image + static_cast<size_t>(y) * static_cast<size_t>(width) +
                                static_cast<size_t>(left),
                            0, static_cast<size_t>(right - left));
            t = end;
        }
    }
}

size_t MostDrawnAreas(LONG width, LONG height) {
    return (DrawnTilesAcross(width) + 1) / 2 * TilesDown(height);
}

ULONG DrawnAreas(const uint8_t* before, const uint8_t* now, LONG width, LONG height,
                 platform::ImageArea* areas) {
    const size_t across = DrawnTilesAcross(width);
    ULONG count = 0;
    for (size_t b = 0; b < TilesDown(height); ++b) {
        const uint8_t* was = before + b * across;
        const uint8_t* is = now + b * across;
        const auto top = static_cast<ULONG>(b) * kDrawnTileHeight;
        const auto bottom = std::min<ULONG>(top + kDrawnTileHeight, static_cast<ULONG>(height));
        for (size_t t = 0; t < across;) {
            if (!(was[t] | is[t])) {
                ++t;
                continue;
            }
            size_t end = t;
            while (end < across && (was[end] | is[end]))
                ++end;
            const ULONG right = std::min<ULONG>(static_cast<ULONG>(end) * kDrawnTileWidth,
                                                static_cast<ULONG>(width));
            areas[count++] = {static_cast<ULONG>(t) * kDrawnTileWidth, top, right, bottom};
            t = end;
        }
    }
    return count;
}

} // namespace somnara::harnow
