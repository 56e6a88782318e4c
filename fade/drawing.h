// The two drawing styles of the fade points: a closed polygon outline or plus-shaped dots.
#pragma once

#include "framework/raster.h"
#include "points.h"
#include "variant.h"

namespace somnara::fade {

// The palette index fresh strokes are drawn in.
constexpr BYTE kFreshIndex = 255;

void DrawOutline(const framework::Image& image, const FadePoint* points, LONG count);
void DrawDots(const framework::Image& image, const FadePoint* points, LONG count);
void DrawPoints(DrawingStyle style, const framework::Image& image, const FadePoint* points,
                LONG count);

} // namespace somnara::fade
