// The moving points of the colour-fade effects: where they start and the two motion rules.
#pragma once

#include <cstdint>

#include "os2/types.h"
#include "variant.h"

namespace somnara::fade {

struct FadePoint {
    int16_t x, y;   // column and row in the image
    int16_t vx, vy; // step per frame, -3..3 (bounce rule only)
};
static_assert(sizeof(FadePoint) == 8);

// Pixels between a point and the image edge that every point keeps.
constexpr LONG kFadeMargin = 20;

// Whether an image of this size has room for points inside the margins.
bool PointsFit(LONG width, LONG height);

// Places every point at least 40 pixels from each edge, drawing random() in a fixed order. On an
// image narrower (or lower) than 80 pixels the points go to the middle on that axis, the draw
// still taken. Needs PointsFit.
void InitialisePoints(FadePoint* points, LONG count, LONG width, LONG height);

// One step of every point in array order: a random step of -2..2 on each axis, or the straight
// move that turns back at the margin.
void JitterPoints(FadePoint* points, LONG count, LONG width, LONG height);
void BouncePoints(FadePoint* points, LONG count, LONG width, LONG height);
void MovePoints(MotionRule rule, FadePoint* points, LONG count, LONG width, LONG height);

} // namespace somnara::fade
