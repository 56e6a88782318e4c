// The colour-fade render thread: set-up from the settings, the frame loop, and the clean-up.
#include <cstdlib>

#include "fade_frame.h"
#include "fade_palette.h"
#include "family.h"
#include "framework/saving.h"
#include "settings.h"
#include "variant.h"

namespace somnara::fade {

namespace {

void SendPalette(void*, ULONG first, ULONG count, const RGB2* entries) {
    framework::SetPalette(first, count, entries);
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
    // Both are needed for the whole run; without them the thread ends before its first frame.
    if (!points || !work) return;

    FadeScene scene{kFadeVariant.style, kFadeVariant.motion,        points,
                    pointCount,         Image{work, width, height}, PointsFit(width, height)};
    srandom(static_cast<unsigned>(SeedTime()));
    if (scene.pointsFit) InitialisePoints(scene.points, pointCount, width, height);
    const FadeColours colours{settings.firstColor, settings.middleColor, settings.finalColor};
    UploadFadePalette(colours, settings.fadeLength, settings.middlePosition, SendPalette, nullptr);

    while (!StopRequested()) {
        BYTE* image = BeginFrame();
        if (image != nullptr) RenderFadeFrame(scene, image);
        PresentFrame();
        YieldAfterFrame();
    }
}

} // namespace somnara::fade
