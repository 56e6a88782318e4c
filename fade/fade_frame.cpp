// The colour-fade frame: draw, move, smooth and copy.
#include "fade_frame.h"

#include "drawing.h"
#include "framework/lit_tiles.h"

namespace somnara::fade {

LONG EffectivePointCount(uint8_t storedCount) {
    return storedCount == 0 ? 1 : storedCount;
}

namespace {

void DrawAndMove(FadeScene& scene) {
    if (scene.pointsFit) {
        // Drawn before they move, and before the smoothing, which already dims the fresh strokes.
        DrawPoints(scene.style, scene.work, scene.points, scene.pointCount);
        MovePoints(scene.motion, scene.points, scene.pointCount, scene.work.width,
                   scene.work.height);
    }
}

} // namespace

void RenderFadeFrame(FadeScene& scene, BYTE* destination) {
    DrawAndMove(scene);
    framework::SmoothAndCopy(destination, scene.work);
}

void RenderFadeFrameInPlace(FadeScene& scene, const framework::ChangedTiles* changes) {
    DrawAndMove(scene);
    framework::Smooth(scene.work, changes);
}

} // namespace somnara::fade
