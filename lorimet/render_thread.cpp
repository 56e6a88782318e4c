// The render thread of the lorimet module: a persistent 320 x 240 picture in which the bouncing
// thick line is drawn and then blurred, frame after frame, until the stop request; each frame
// tells the blitter where it can differ from the last.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "family.h"
#include "framework/lit_tiles.h"
#include "framework/saving.h"
#include "framework/tile_areas.h"
#include "line_kernel.h"
#include "os2/runtime.h"
#include "settings.h"

namespace somnara::lorimet {

namespace {

long RuntimeRandom() {
    return ::random();
}

// The host thread stores the speed on the dialog's OK while this thread runs.
int32_t CurrentSpeed(LorimetSettings& record) {
    return UsableSpeed(std::atomic_ref<int32_t>(record.speed).load(std::memory_order_relaxed));
}

} // namespace

void LorimetRenderThread(void*) {
    using namespace framework;
    CrashGuard guard;
    BYTE* const picture = guard.Allocate<BYTE>(kImageBytes);
    const size_t tiles = AreaTileCount(kImageWidth, kImageHeight);
    uint8_t* lit = guard.Allocate<uint8_t>(tiles);
    uint8_t* litBefore = guard.Allocate<uint8_t>(tiles); // in the picture the last frame showed
    platform::ImageArea* const areas =
        guard.Allocate<platform::ImageArea>(MostTileAreas(kImageWidth, kImageHeight));
    if (!picture || !lit || !litBefore || !areas) return;
    srandom(static_cast<unsigned>(SeedTime()));
    std::memset(picture, 0, kImageBytes);
    LorimetSettings& record = Settings<LorimetSettings>();
    LineState line = StartLine(RuntimeRandom);
    RGB2 palette[256];
    BuildLinePalette(palette, record.lineColor);
    SetPalette(0, 256, palette);
    // Indices below 128 are all black, so colours change only in the tiles either frame lights.
    const unsigned firstLit = FirstLitIndex(palette);

    while (!StopRequested()) {
        BounceAndMove(line, CurrentSpeed(record), RuntimeRandom);
        DrawThickLine(picture, line);
        BlurImage(picture);
        if (BYTE* image = BeginFrame()) {
            std::memcpy(image, picture, kImageBytes);
            MarkLitTiles(picture, kImageWidth, kImageHeight, firstLit, lit);
            NoteDrawnAreas(areas, TileAreas(litBefore, lit, kImageWidth, kImageHeight, areas));
            std::swap(lit, litBefore);
        }
        PresentFrame();
        YieldAfterFrame();
    }
}

} // namespace somnara::lorimet
