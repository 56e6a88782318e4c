// The tiles of a frame that show a colour, for effects whose palette is black below some index
// and whose passes (the fades' smoothing, lorimet's blur) change indices over much of the picture
// where they all stay black: a pixel can only show another colour where the frame before or this
// one holds an index that is not black, so the blitter is told to look only at the tiles of
// either frame that do (TileAreas). Where a pass turns the frame before into this one, it finds
// the tiles still closer: those where an index changed while either is not black.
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

// The tiles (tile_areas.h) of a width x height image in which a pass changed an index while the
// old or the new one is firstLit or above: only there can a pixel show another colour. Strokes
// drawn in index `stroke` (256: none) just before the pass hid what the frame before showed
// where they lie, so a pixel that held it counts as changed whatever it holds after.
struct ChangedTiles {
    LONG width, height;
    unsigned firstLit;
    unsigned stroke;
    uint8_t* marks;
};

// Clears every mark.
void ClearMarks(const ChangedTiles& tiles);
// Sets the marks of the tiles in which the columns [x0, x1) of one row of the image changed in
// that way: now[k] holds column x0 + k after the pass, was[k] before it.
void MarkChanges(const BYTE* now, const BYTE* was, LONG row, LONG x0, LONG x1,
                 const ChangedTiles& tiles);

} // namespace somnara::framework
