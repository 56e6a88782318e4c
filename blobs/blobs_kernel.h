// The blobs: four drifting blobs that share one radial field table; every pixel of the fixed
// 160 x 100 image is the mean of the four fields there.
#pragma once

#include <array>
#include <cstdint>

#include "os2/types.h"

namespace somnara::blobs {

constexpr LONG kImageWidth = 160;
constexpr LONG kImageHeight = 100;
constexpr size_t kImageBytes = kImageWidth * kImageHeight;
constexpr LONG kTableWidth = 320;
constexpr LONG kTableHeight = 200;
constexpr size_t kTableBytes = kTableWidth * kTableHeight;
constexpr int32_t kMaxX = 2544; // (160 - 1) x 16
constexpr int32_t kMaxY = 1584; // (100 - 1) x 16
constexpr int kBlobCount = 4;

// A draw of the runtime's generator: a non-negative 31-bit number.
using RandomSource = long (*)();

struct Blob {
    int32_t x, y;   // position in sixteenths of a pixel, 0..2544 and 0..1584
    int32_t dx, dy; // direction of travel, -2..2 (0 only before the first step)
};
using Blobs = std::array<Blob, kBlobCount>;

// The field of one blob around the table centre (160, 100): 255 there, else
// 210 / log(35600) x log(35600 / r^2), truncated; 0 at the corner (0, 0).
void BuildBlobTable(BYTE* table);

// Positions and directions, four draws per blob in the order x, y, dx, dy.
Blobs PlaceBlobs(RandomSource random);

// Writes all 160 x 100 bytes: pixel (column, row) is the sum of the four table entries
// (px_b + column, py_b + row) shifted right by 2, px_b, py_b the blobs' whole-pixel positions.
// 16 or 32 pixels at a time, the quarter of the sum formed in 8-bit lanes from byte averages.
void RenderBlobsFrame(const BYTE* table, const Blobs& blobs, BYTE* image);
// The same pixels, one at a time; the yardstick of the fast form.
void RenderBlobsFrameReference(const BYTE* table, const Blobs& blobs, BYTE* image);

// One step of every blob by direction x speed, bouncing off the edges of the position range.
void MoveBlobs(Blobs& blobs, int32_t speed);

// Black up to 63, then towards the mix colour (64..95), towards white (96..127), white above.
void BuildBlobsPalette(RGB2 (&palette)[256], bool mixRed, bool mixGreen, bool mixBlue);

} // namespace somnara::blobs
