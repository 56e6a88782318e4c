// A small module for the framework's and host's tests (never installed): a diagonal gradient that
// moves by one palette index per frame, through a palette whose 256 entries all differ, so that a
// recording shows which frame it is and whether its palette is right.
#include <cstddef>

#include "framework/module.h"
#include "framework/saving.h"
#include "gradient_record.h"

namespace somnara::gradient {

namespace {

void ApplyGradientDefaults(BYTE* record) {
    auto& settings = *reinterpret_cast<GradientSettings*>(record);
    settings.resolution = {framework::HalfScreenResolution, 0, 320, 240};
    settings.padding[0] = settings.padding[1] = 0;
    settings.framedWindow = 0;
    settings.lowerCpuLoad = 0;
    settings.divideAtFrame = 0;
}

MRESULT APIENTRY GradientSetupDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

// Divides by zero in the processor itself (not as C++ undefined behaviour, which a sanitizer
// would report before the processor faults).
uint32_t DivideByZero() {
    uint32_t quotient = 1000, zero = 0;
#if defined(__x86_64__) || defined(__i386__)
    uint32_t remainder = 0;
    asm volatile("divl %2" : "+a"(quotient), "+d"(remainder) : "r"(zero));
#else
    volatile uint32_t divisor = zero;
    quotient /= divisor;
#endif
    return quotient;
}

void GradientRenderThread(void*) {
    using namespace framework;
    CrashGuard guard;
    const ModuleState& state = State();
    RGB2 palette[256];
    for (uint32_t i = 0; i < 256; ++i)
        palette[i] = GradientPaletteEntry(i);
    SetPalette(0, 256, palette);
    const auto width = static_cast<uint32_t>(state.imageWidth);
    const auto height = static_cast<uint32_t>(state.imageHeight);
    const uint32_t divideAt = Settings<GradientSettings>().divideAtFrame;
    for (uint32_t frame = 0; !StopRequested(); ++frame) {
        BYTE* image = BeginFrame();
        uint8_t shift = 0;
        if (divideAt != 0 && frame + 1 == divideAt) shift = static_cast<uint8_t>(DivideByZero());
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                image[y * width + x] = static_cast<BYTE>(GradientPixel(x, y, frame) + shift);
        PresentFrame();
        YieldAfterFrame();
    }
}

const STRINGRES kStrings[] = {{1, kGradientTitle}};
const MODULERESOURCES kResources = {kStrings, 1, nullptr, 0};

} // namespace

} // namespace somnara::gradient

namespace somnara::framework {

const ModuleDefinition kModule = {
    .titleStringId = 1,
    .recordLength = sizeof(gradient::GradientSettings),
    .alwaysDisabled = false,
    .applyDefaults = gradient::ApplyGradientDefaults,
    .setupDialogProc = gradient::GradientSetupDlgProc,
    .renderThread = gradient::GradientRenderThread,
    .sizeRule = ImageSizeRule::FromResolutionBlock,
    .fixedWidth = 400,
    .fixedHeight = 300,
    .framedWindowOffset = offsetof(gradient::GradientSettings, framedWindow),
    .lowerCpuLoadOffset = offsetof(gradient::GradientSettings, lowerCpuLoad),
    .beginSaving = nullptr,
    .endSaving = nullptr,
    .resources = &gradient::kResources,
    .aboutDialogProc = nullptr,
};

} // namespace somnara::framework
