// The chaos game for one frame: a point carried from map to map, every position counted in the
// image.
#pragma once

#include <cstdint>

#include "framework/tile_areas.h"
#include "os2/types.h"

namespace somnara::harnow {

// An affine map in 16.16 fixed point: x' = m00 x + m01 y + tx, y' = m10 x + m11 y + ty.
struct IfsTransform {
    int32_t m00, m01, m10, m11, tx, ty;
};

// The largest number of points per frame, and the size of the choice table.
constexpr LONG kMaxPoints = 100000;

struct PlotParams {
    const uint8_t* choices;         // map index 0..2 per step; entries count - 1 down to 0 used
    const IfsTransform* transforms; // three maps
    LONG count;                     // points per frame, 1..kMaxPoints
    LONG centreX, centreY;          // where the origin lands: half the image size, truncated
    LONG width, height;
    uint8_t*
        drawnTiles; // framework::AreaTileCount entries: set to 1 for each tile a point lands in
};

// Runs the chaos game into an image that the caller has cleared: each hit adds 1 (mod 256) and
// marks its tile.
// Takes the vector form where the processor has SSE4.1.
void PlotAttractor(BYTE* image, const PlotParams& params);
// The same in general registers only, for any processor.
void PlotAttractorScalar(BYTE* image, const PlotParams& params);

} // namespace somnara::harnow
