// The colour-fade frame: draw, move, smooth and copy.
#include "fade_frame.h"

#include "drawing.h"

namespace somnara::fade {

LONG EffectivePointCount(uint8_t storedCount) {
    return storedCount == 0 ? 1 : storedCount;
}

void RenderFadeFrame(FadeScene& scene, BYTE* destination, const framework::ChangedTiles* changes) {
    if (scene.pointsFit) {
        // Drawn before they move, and before the smoothing, which already dims the fresh strokes.
        DrawPoints(scene.style, scene.work, scene.points, scene.pointCount);
        MovePoints(scene.motion, scene.points, scene.pointCount, scene.work.width,
                   scene.work.height);
    }
    framework::SmoothAndCopy(destination, scene.work, changes);
}

} // namespace somnara::fade
