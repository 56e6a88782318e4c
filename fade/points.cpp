// Start positions and the jitter and bounce motion rules of the fade points.
#include "points.h"

#include <cstdlib>

namespace somnara::fade {

namespace {

// One start coordinate on an axis of the given length.
int16_t StartCoordinate(LONG length) {
    const LONG span = length - 2 * (2 * kFadeMargin);
    if (span > 0) return static_cast<int16_t>(2 * kFadeMargin + random() % span);
    if (span == 0) return static_cast<int16_t>(2 * kFadeMargin);
    // Too short for the usual start band: keep the draw so that the sequence keeps its shape.
    static_cast<void>(random());
    return static_cast<int16_t>(length / 2);
}

// A step of -3..3, drawn again while it is 0, five draws at most; the last draw stands.
int16_t StartVelocity() {
    LONG v = random() % 7 - 3;
    for (int again = 0; again < 4 && v == 0; ++again)
        v = random() % 7 - 3;
    return static_cast<int16_t>(v);
}

int16_t Clamp(LONG value, LONG low, LONG high) {
    if (value > high) return static_cast<int16_t>(high);
    if (value < low) return static_cast<int16_t>(low);
    return static_cast<int16_t>(value);
}

} // namespace

bool PointsFit(LONG width, LONG height) {
    return width >= 2 * kFadeMargin && height >= 2 * kFadeMargin;
}

void InitialisePoints(FadePoint* points, LONG count, LONG width, LONG height) {
    for (LONG k = 0; k < count; ++k) {
        FadePoint& p = points[k];
        p.x = StartCoordinate(width);
        p.y = StartCoordinate(height);
        p.vx = StartVelocity();
        p.vy = StartVelocity();
    }
}

void JitterPoints(FadePoint* points, LONG count, LONG width, LONG height) {
    for (LONG k = 0; k < count; ++k) {
        FadePoint& p = points[k];
        // The vertical step is drawn first.
        p.y = Clamp(p.y + 2 - random() % 5, kFadeMargin, height - kFadeMargin);
        p.x = Clamp(p.x + 2 - random() % 5, kFadeMargin, width - kFadeMargin);
    }
}

void BouncePoints(FadePoint* points, LONG count, LONG width, LONG height) {
    for (LONG k = 0; k < count; ++k) {
        FadePoint& p = points[k];
        p.x = static_cast<int16_t>(p.x + p.vx);
        p.y = static_cast<int16_t>(p.y + p.vy);
        if (p.x < kFadeMargin || p.x > width - kFadeMargin) {
            p.vx = static_cast<int16_t>(-p.vx);
            p.x = static_cast<int16_t>(p.x + p.vx);
        }
        if (p.y < kFadeMargin || p.y > height - kFadeMargin) {
            p.vy = static_cast<int16_t>(-p.vy);
            p.y = static_cast<int16_t>(p.y + p.vy);
        }
    }
}

void MovePoints(MotionRule rule, FadePoint* points, LONG count, LONG width, LONG height) {
    if (rule == MotionRule::Jitter)
        JitterPoints(points, count, width, height);
    else
        BouncePoints(points, count, width, height);
}

} // namespace somnara::fade
