// The IFS render thread: the run's random set-up and palette, then per frame advance the maps,
// clear what the last frame drew, plot, say where, show (every second frame when skipping) and pace
// with the timer or a yield.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "drawn_tiles.h"
#include "family.h"
#include "frame_pacing.h"
#include "frame_timer.h"
#include "framework/saving.h"
#include "ifs_run.h"
#include "settings.h"
#include "settings_table.h"

namespace somnara::harnow {

namespace {

void CountFrames(int frames) {
    // Only this thread writes the counter; the watchdog compares it for equality.
    auto& counter = framework::State().frameCounter;
    counter.store(counter.load(std::memory_order_relaxed) + static_cast<uint32_t>(frames),
                  std::memory_order_relaxed);
}

// Short enough that a stop request ends the frame delay at once.
constexpr uint16_t kDelaySliceMs = 10;

// The stored delay as the setup dialog allows it (the record's bytes stay as stored), waited in
// slices between which a stop request ends the wait.
void WaitFrameDelay(LONG timer, const IfsSettings& settings) {
    const uint16_t stored =
        std::atomic_ref<const uint16_t>(settings.frameDelay).load(std::memory_order_relaxed);
    uint16_t remaining = std::clamp<uint16_t>(stored, kFrameDelayRange.low, kFrameDelayRange.high);
    while (remaining > 0 && !framework::StopRequested()) {
        const uint16_t slice = std::min(remaining, kDelaySliceMs);
        WaitFrameTimer(timer, slice);
        remaining = static_cast<uint16_t>(remaining - slice);
    }
}

} // namespace

void IfsRenderThread(void*) {
    using namespace framework;
    CrashGuard guard;
    const ModuleState& state = State();
    const IfsSettings& settings = Settings<IfsSettings>();
    const LONG width = state.imageWidth, height = state.imageHeight;
    // A size that is not positive has no image to plot into.
    if (width <= 0 || height <= 0) return;
    uint8_t* const choices = guard.Allocate<uint8_t>(kMaxPoints);
    const size_t tiles = framework::AreaTileCount(width, height);
    uint8_t* drawn = guard.Allocate<uint8_t>(tiles);       // this frame's tiles
    uint8_t* drawnBefore = guard.Allocate<uint8_t>(tiles); // the last frame's
    platform::ImageArea* areas =
        guard.Allocate<platform::ImageArea>(framework::MostTileAreas(width, height));
    // Needed for the whole run; without them the thread ends before its first frame.
    if (!choices || !drawn || !drawnBefore || !areas) return;

    const LONG timer = ReadSharedFlag(settings.hiResTimer) != 0 ? OpenFrameTimer(1) : 0;
    IfsTransform transforms[kMapCount] = {};
    PlotParams params{choices,   transforms, EffectivePointCount(settings.pointCount),
                      width / 2, height / 2, width,
                      height,    drawn};
    srandom(static_cast<unsigned>(SeedTime()));
    IfsRun run{choices, {}, 0};
    DrawRunStart(run);
    RGB2 palette[256];
    BuildIfsPalette(palette);
    SetPalette(0, 256, palette);
    FramePacer pacer;
    const BYTE* cleared = nullptr; // the image buffer as the last frame left it: 0 but its tiles

    while (!StopRequested()) {
        BYTE* image = BeginFrame();
        AdvanceMotion(run.motion, run.similarCount);
        BuildTransforms(run.motion, transforms);
        if (image != nullptr) {
            const bool follows = image == cleared;
            if (follows)
                ClearDrawnTiles(image, width, height, drawn);
            else
                std::memset(image, 0, static_cast<size_t>(width) * static_cast<size_t>(height));
            std::swap(drawn, drawnBefore);
            std::memset(drawn, 0, tiles);
            params.drawnTiles = drawn;
            PlotAttractor(image, params);
            // A buffer found anew was cleared whole: the blitter compares it whole. Else the
            // colours changed where the last frame's points were cleared and this one's plotted.
            if (follows)
                NoteChangedAreas(areas,
                                 framework::TileAreas(drawnBefore, drawn, width, height, areas));
            cleared = image;
        }
        const FrameStep step = pacer.Next(ReadSharedFlag(settings.skipFrames) != 0);
        if (step.show) {
            PresentFrame(); // ends the access, blits and counts one frame
            CountFrames(step.countsBefore - 1);
        } else {
            DiveEndImageBufferAccess(state.diveInstance, state.imageBuffer);
            CountFrames(step.countsBefore);
        }
        if (step.wait) {
            if (timer > 0) {
                WaitFrameDelay(timer, settings);
            } else {
                DosSleep(0);
            }
        }
        CountFrames(step.countsAfter);
    }
    if (timer > 0) CloseFrameTimer(timer);
}

} // namespace somnara::harnow
