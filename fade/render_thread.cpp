// The colour-fade render thread: set-up from the settings, the frame loop, and the clean-up.
#include <algorithm>
#include <cstdlib>

#include "drawing.h"
#include "fade_frame.h"
#include "fade_palette.h"
#include "family.h"
#include "framework/lit_tiles.h"
#include "framework/saving.h"
#include "framework/tile_areas.h"
#include "settings.h"
#include "variant.h"

namespace somnara::fade {

namespace {

// Sends an upload and keeps the palette it leaves.
void SendPalette(void* palette, ULONG first, ULONG count, const RGB2* entries) {
    framework::SetPalette(first, count, entries);
    std::copy_n(entries, count, static_cast<RGB2*>(palette) + first);
}

} // namespace

void FadeRenderThread(void*) {
    using namespace framework;
    CrashGuard guard;
    const ModuleState& state = State();
    const FadeSettings& settings = Settings<FadeSettings>();
    const LONG width = state.imageWidth, height = state.imageHeight;
    // A size that is not positive has no image to draw into.
    if (width <= 0 || height <= 0) return;

    const LONG pointCount = EffectivePointCount(settings.pointCount);
    FadePoint* const points = guard.Allocate<FadePoint>(static_cast<size_t>(pointCount));
    BYTE* const work =
        guard.Allocate<BYTE>(static_cast<size_t>(width) * static_cast<size_t>(height));
    uint8_t* const marks = guard.Allocate<uint8_t>(AreaTileCount(width, height));
    platform::ImageArea* const areas =
        guard.Allocate<platform::ImageArea>(MostTileAreas(width, height));
    // All are needed for the whole run; without them the thread ends before its first frame.
    if (!points || !work || !marks || !areas) return;

    FadeScene scene{kFadeVariant.style, kFadeVariant.motion,        points,
                    pointCount,         Image{work, width, height}, PointsFit(width, height)};
    srandom(static_cast<unsigned>(SeedTime()));
    if (scene.pointsFit) InitialisePoints(scene.points, pointCount, width, height);
    const FadeColours colours{settings.firstColor, settings.middleColor, settings.finalColor};
    RGB2 palette[256] = {};
    UploadFadePalette(colours, settings.fadeLength, settings.middlePosition, SendPalette, palette);
    const ChangedTiles changes{width, height, FirstLitIndex(palette), kFreshIndex, marks};

    while (!StopRequested()) {
        BYTE* image = BeginFrame();
        if (image == scene.work.pixels) {
            // The trails live in the image buffer, which holds them from frame to frame: each
            // frame is smoothed where it is shown, and the colours changed in the tiles the
            // pass marked, nearly all over them.
            RenderFadeFrameInPlace(scene, &changes);
            NoteChangedAreas(areas, TileAreas(marks, marks, width, height, areas));
        } else if (image != nullptr) {
            // A buffer found anew holds no frame of ours, and the blitter compares it whole. The
            // frame goes on from the trails where they are, and the buffer keeps them from now
            // on; the one they were in lives as long as saving.
            RenderFadeFrame(scene, image);
            scene.work.pixels = image;
        }
        PresentFrame();
        YieldAfterFrame();
    }
}

} // namespace somnara::fade
