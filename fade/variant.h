// What sets the four colour-fade modules apart: drawing style, motion rule, default point count.
#pragma once

#include <cstdint>

namespace somnara::fade {

enum class DrawingStyle { PolygonOutline, PlusDots };
enum class MotionRule { Jitter, Bounce };

struct FadeVariant {
    DrawingStyle style;
    MotionRule motion;
    uint8_t defaultPointCount;
};

// Defined once per module by its build.
extern const FadeVariant kFadeVariant;

} // namespace somnara::fade
