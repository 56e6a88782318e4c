// Palette ramps and the integer drawing primitives the effects share. None of them clips: callers
// keep every coordinate inside the image.
#pragma once

#include "os2/types.h"

namespace somnara::framework {

struct Image {
    BYTE* pixels;
    LONG width;
    LONG height;
};

// Builds the ramp first..last (inclusive) from (r1,g1,b1) to (r2,g2,b2) in 16.16 fixed point into
// table[0 .. last-first]; returns the number of entries to upload (last - first + 1, at least 0).
LONG BuildPaletteRamp(RGB2* table, LONG first, LONG last, LONG r1, LONG g1, LONG b1, LONG r2,
                      LONG g2, LONG b2);
// BuildPaletteRamp, then DiveSetSourcePalette of those entries; returns its result.
ULONG PaletteRamp(ULONG diveInstance, LONG first, LONG last, LONG r1, LONG g1, LONG b1, LONG r2,
                  LONG g2, LONG b2);

void PutPixel(const Image& image, LONG x, LONG y, BYTE index);
void DrawLine(const Image& image, LONG x0, LONG y0, LONG x1, LONG y1, BYTE index);
void StampPlus(const Image& image, LONG x, LONG y, BYTE index);
struct ChangedTiles;

// Four-neighbour smoothing pass in place over the rows 1..height-2; with changes (of the image's
// size), marks where it changed the image (lit_tiles.h).
void Smooth(const Image& image, const ChangedTiles* changes = nullptr);
// The pass, then a copy of all bytes into destination.
void SmoothAndCopy(BYTE* destination, const Image& image);

} // namespace somnara::framework
