// The IFS render thread: the run's random set-up and palette, then per frame advance the maps,
// clear, plot, show (every second frame when skipping) and pace with the timer or a yield.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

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
    // Needed for the whole run; without it the thread ends before its first frame.
    if (!choices) return;

    const LONG timer = ReadSharedFlag(settings.hiResTimer) != 0 ? OpenFrameTimer(1) : 0;
    IfsTransform transforms[kMapCount] = {};
    const PlotParams params{choices,   transforms, EffectivePointCount(settings.pointCount),
                            width / 2, height / 2, width,
                            height};
    srandom(static_cast<unsigned>(SeedTime()));
    IfsRun run{choices, {}, 0};
    DrawRunStart(run);
    RGB2 palette[256];
    BuildIfsPalette(palette);
    SetPalette(0, 256, palette);
    FramePacer pacer;

    while (!StopRequested()) {
        BYTE* image = BeginFrame();
        AdvanceMotion(run.motion, run.similarCount);
        BuildTransforms(run.motion, transforms);
        if (image != nullptr) {
            std::memset(image, 0, static_cast<size_t>(width) * static_cast<size_t>(height));
            PlotAttractor(image, params);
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
