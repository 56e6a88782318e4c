// Internal: the few rectangles that cover a frame's changed tiles, chosen for what the X server
// spends on them: each rectangle is one more request, worth some thousand pixels of copying, so
// near pieces are joined when the pixels joined in between cost less than the request saved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "os2/types.h"

namespace somnara::platform::video {

// Image pixels [left, right) x [top, bottom).
struct SourceRect {
    ULONG left, right, top, bottom;
};

// An image cut into tiles, row by row; the last ones in a row or column may be cut short.
struct TileGrid {
    ULONG width, height;         // of the image
    ULONG tileWidth, tileHeight; // image pixels
    ULONG across, down;          // tiles
    double windowPixelsPerPixel; // how many window pixels one image pixel becomes, about
};

// Tiles of about this many window pixels are compared as one.
constexpr ULONG kTileWidth = 16, kTileHeight = 8;

// The tiles of a width x height image shown scaleX x scaleY times (whole times; 0 counts as 1):
// the more each image pixel is scaled up, the fewer image pixels per tile, down to 2 x 1.
TileGrid GridFor(ULONG width, ULONG height, ULONG scaleX, ULONG scaleY,
                 double windowPixelsPerPixel);

// The changed tiles (marks: across x down, non-zero for changed) covered by at most mostRects
// rectangles, top to bottom. Every changed tile lies in one of them.
void CoverChangedTiles(const uint8_t* marks, const TileGrid& grid, size_t mostRects,
                       std::vector<SourceRect>& cover);

} // namespace somnara::platform::video
