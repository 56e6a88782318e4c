// The colour-fade render thread: set-up from the settings, the frame loop, and the clean-up.
#include <cstdlib>
#include <memory>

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

struct FreeDeleter {
    void operator()(void* block) const { std::free(block); }
};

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
    std::unique_ptr<FadePoint, FreeDeleter> points(
        static_cast<FadePoint*>(std::calloc(static_cast<size_t>(pointCount), sizeof(FadePoint))));
    std::unique_ptr<BYTE, FreeDeleter> work(static_cast<BYTE*>(
        std::calloc(static_cast<size_t>(width) * static_cast<size_t>(height), 1)));
    // Both are needed for the whole run; without them the thread ends before its first frame.
    if (!points || !work) return;

    FadeScene scene{kFadeVariant.style,
                    kFadeVariant.motion,
                    points.get(),
                    pointCount,
                    Image{work.get(), width, height},
                    PointsFit(width, height)};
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
