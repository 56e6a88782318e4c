// Polygon outline and plus-shaped dots, drawn in the brightest palette index.
#include "drawing.h"

namespace somnara::fade {

void DrawOutline(const framework::Image& image, const FadePoint* points, LONG count) {
    if (count <= 0) return;
    for (LONG i = 1; i < count; ++i) {
        framework::DrawLine(image, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y,
                            kFreshIndex);
    }
    // Closing edge; with one point it is that point alone.
    framework::DrawLine(image, points[count - 1].x, points[count - 1].y, points[0].x, points[0].y,
                        kFreshIndex);
}

void DrawDots(const framework::Image& image, const FadePoint* points, LONG count) {
    for (LONG i = 0; i < count; ++i)
        framework::StampPlus(image, points[i].x, points[i].y, kFreshIndex);
}

void DrawPoints(DrawingStyle style, const framework::Image& image, const FadePoint* points,
                LONG count) {
    if (style == DrawingStyle::PolygonOutline)
        DrawOutline(image, points, count);
    else
        DrawDots(image, points, count);
}

} // namespace somnara::fade
