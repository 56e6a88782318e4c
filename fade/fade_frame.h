// One frame of the colour-fade effect over explicit state: draw the points, move them, smooth the
// trails and copy the image out.
#pragma once

#include "framework/raster.h"
#include "points.h"
#include "variant.h"

namespace somnara::fade {

// The effective number of points for a stored count: a count of 0 would leave the outline
// without a corner to start from, so it is taken as 1.
LONG EffectivePointCount(uint8_t storedCount);

struct FadeScene {
    DrawingStyle style;
    MotionRule motion;
    FadePoint* points; // pointCount entries, placed by InitialisePoints when pointsFit
    LONG pointCount;
    framework::Image work; // the trails, kept from frame to frame, zeroed at start
    bool pointsFit;        // false: an image too small for the margins shows no points
};

// Draws the points in index 255 (kFreshIndex), moves them one step, smooths the work image and
// copies it to destination (imageWidth x imageHeight bytes).
void RenderFadeFrame(FadeScene& scene, BYTE* destination);
// The same frame where the work image is the one shown: with changes, also marks the tiles where
// it can show another colour than the frame before (framework/lit_tiles.h, with kFreshIndex as
// the stroke).
void RenderFadeFrameInPlace(FadeScene& scene, const framework::ChangedTiles* changes = nullptr);

} // namespace somnara::fade
