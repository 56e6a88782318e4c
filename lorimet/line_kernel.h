// The glowing line: two end points bouncing over a fixed 320 x 240 image, a two-pixel-thick line
// between them, and the in-place four-neighbour blur that turns it into a fading trail.
#pragma once

#include <array>
#include <cstdint>

#include "framework/settings.h"
#include "os2/types.h"

namespace somnara::lorimet {

constexpr LONG kImageWidth = 320;
constexpr LONG kImageHeight = 240;
constexpr size_t kImageBytes = kImageWidth * kImageHeight;
constexpr BYTE kLineIndex = 245;
constexpr int32_t kSpeedMin = 1;
constexpr int32_t kSpeedMax = 51;

// A draw of the runtime's generator: a non-negative 31-bit number.
using RandomSource = long (*)();

// One coordinate of a line end, moving back and forth between the edges.
struct MovingCoordinate {
    int32_t value;
    int32_t increasing; // 1: moving up by stepUp, 0: moving down by stepDown
    int32_t stepUp;
    int32_t stepDown;
};

enum Coordinate { X1, Y1, X2, Y2 };

struct LineState {
    std::array<MovingCoordinate, 4> coordinate; // x1, y1, x2, y2, in that order
};

// The speed a stored record asks for, kept to the 1..51 the dialog offers: the bounces draw
// numbers modulo the speed, so 0 would divide by zero, and huge steps would overflow positions.
int32_t UsableSpeed(int32_t storedSpeed);

// All directions decreasing, the steps and end points drawn in the fixed order of a run's start.
LineState StartLine(RandomSource random);

// Bounce at the limits (new steps drawn modulo speed, 1..51), then move every coordinate.
void BounceAndMove(LineState& line, int32_t speed, RandomSource random);

// The thick line, drawn only while both ends lie inside the drawing bounds.
void DrawThickLine(BYTE* image, const LineState& line);

// Integer Bresenham from the end with the smaller major coordinate; no clipping.
void BresenhamLine(BYTE* image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, BYTE index);

// Rows 1..238, columns 1..319, top to bottom and left to right, in place: the mean of the four
// neighbours rounded down, the left and upper ones already blurred in this pass.
void BlurImage(BYTE* image);
// The same pass, one pixel at a time; the yardstick of the fast form.
void BlurImageReference(BYTE* image);

// Entry 255 - k is lineColor less 2k per channel (not below 0), k = 0..127; 0..127 are black.
void BuildLinePalette(RGB2 (&palette)[256], const framework::ColorValue& lineColor);

} // namespace somnara::lorimet
