// The render thread of the lorimet module: a persistent 320 x 240 picture in which the bouncing
// thick line is drawn and then blurred, frame after frame, until the stop request; each frame
// tells the blitter where it can differ from the last.
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "bright_area.h"
#include "family.h"
#include "framework/saving.h"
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
    if (!picture) return;
    srandom(static_cast<unsigned>(SeedTime()));
    std::memset(picture, 0, kImageBytes);
    LorimetSettings& record = Settings<LorimetSettings>();
    LineState line = StartLine(RuntimeRandom);
    RGB2 palette[256];
    BuildLinePalette(palette, record.lineColor);
    SetPalette(0, 256, palette);
    platform::ImageArea brightBefore{}; // in the picture the last frame showed

    while (!StopRequested()) {
        BounceAndMove(line, CurrentSpeed(record), RuntimeRandom);
        DrawThickLine(picture, line);
        BlurImage(picture);
        if (BYTE* image = BeginFrame()) {
            std::memcpy(image, picture, kImageBytes);
            const platform::ImageArea bright[2] = {brightBefore, BrightArea(picture)};
            NoteDrawnAreas(bright, 2);
            brightBefore = bright[1];
        }
        PresentFrame();
        YieldAfterFrame();
    }
}

} // namespace somnara::lorimet
