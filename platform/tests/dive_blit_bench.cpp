// DiveBlitImage of a 960x540 image to a 1920x1080 32-bit window, exact (pixel doubling) and with
// the smooth upscale, beside a memcpy of the 8.3 MB destination, in one run. The blits take the
// path a module's do: the blitter's window on the off-screen desktop (run unpaced), its surface,
// the change tracker; every pixel of the image changes between frames, as in the effects that
// redraw the whole picture. Prints the time per frame of both and their ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "os2/dive.h"
#include "os2/win.h"
#include "somnara/display.h"
#include "somnara/video.h"

namespace {

constexpr ULONG kImageWidth = 960, kImageHeight = 540;
constexpr LONG kWindowWidth = 1920, kWindowHeight = 1080;
constexpr int kFrames = 300;

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Best(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

} // namespace

// Every image pixel a new value, outside the timed blit.
void ChangeEveryPixel(HDIVE dive, ULONG buffer) {
    PBYTE image = nullptr;
    ULONG lineBytes = 0, lines = 0;
    DiveBeginImageBufferAccess(dive, buffer, &image, &lineBytes, &lines);
    for (size_t i = 0; i < size_t(kImageWidth) * kImageHeight; ++i)
        image[i] = BYTE(image[i] + 1);
    DiveEndImageBufferAccess(dive, buffer);
}

MRESULT APIENTRY QuietProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

int main() {
    somnara::platform::ConfigureDisplay(
        {.headless = true, .width = kWindowWidth, .height = kWindowHeight, .unpaced = true});
    HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "Quiet", QuietProc, 0, 0);
    const HWND window = WinCreateWindow(HWND_DESKTOP, "Quiet", "", WS_VISIBLE, 0, 0, kWindowWidth,
                                        kWindowHeight, HWND_DESKTOP, HWND_TOP, 0, nullptr, nullptr);
    HDIVE dive = 0;
    ULONG buffer = 0;
    DiveOpen(&dive, FALSE, nullptr);
    DiveAllocImageBuffer(dive, &buffer, FOURCC_LUT8, kImageWidth, kImageHeight, 0, nullptr);
    RGB2 palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = RGB2{BYTE(i), BYTE(i * 3), BYTE(255 - i), 0};
    DiveSetSourcePalette(dive, 0, 256, reinterpret_cast<PBYTE>(palette));
    PBYTE image = nullptr;
    ULONG lineBytes = 0, lines = 0;
    DiveBeginImageBufferAccess(dive, buffer, &image, &lineBytes, &lines);
    for (size_t i = 0; i < size_t(kImageWidth) * kImageHeight; ++i)
        image[i] = BYTE(i * 31 + i / 7);
    DiveEndImageBufferAccess(dive, buffer);

    RECTL visible{0, 0, kWindowWidth, kWindowHeight};
    SETUP_BLITTER setup{};
    setup.ulStructLen = sizeof setup;
    setup.fccSrcColorFormat = FOURCC_LUT8;
    setup.ulSrcWidth = kImageWidth;
    setup.ulSrcHeight = kImageHeight;
    setup.ulDstWidth = kWindowWidth;
    setup.ulDstHeight = kWindowHeight;
    setup.ulNumDstRects = 1;
    setup.pVisDstRects = &visible;
    DiveSetupBlitter(dive, &setup);

    std::vector<uint32_t> copySource(size_t(kWindowWidth) * kWindowHeight, 2);
    std::vector<uint32_t> copyDestination(copySource.size(), 1);
    const size_t bytes = copySource.size() * sizeof(uint32_t);

    // The two are timed in runs of their own: interleaved, each would pay for the other's
    // write-backs.
    auto timeBlits = [&] {
        std::vector<double> times;
        for (int frame = 0; frame < kFrames; ++frame) {
            ChangeEveryPixel(dive, buffer);
            const auto start = Clock::now();
            DiveBlitImage(dive, buffer, DIVE_BUFFER_SCREEN);
            times.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        return times;
    };
    std::vector<double> copyTimes;
    const std::vector<double> blitTimes = timeBlits();
    somnara::platform::SetSmoothUpscale(true);
    const std::vector<double> smoothTimes = timeBlits();
    somnara::platform::SetSmoothUpscale(false);
    for (int frame = 0; frame < kFrames; ++frame) {
        ++copySource[size_t(frame) % copySource.size()];
        const auto start = Clock::now();
        std::memcpy(copyDestination.data(), copySource.data(), bytes);
        copyTimes.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    DiveFreeImageBuffer(dive, buffer);
    DiveClose(dive);
    WinDestroyWindow(window);
    somnara::platform::ShutdownDisplay();

    // Both figures: the median shows a loaded machine, the best what the code does undisturbed.
    const double blit = Median(blitTimes), copy = Median(copyTimes);
    const double bestBlit = Best(blitTimes), bestCopy = Best(copyTimes);
    std::printf(
        "DiveBlitImage %ux%u LUT8 -> %dx%d XRGB: median %.3f ms, best %.3f ms (%d frames)\n",
        kImageWidth, kImageHeight, kWindowWidth, kWindowHeight, blit, bestBlit, kFrames);
    std::printf("  the same, smooth upscale:                median %.3f ms, best %.3f ms\n",
                Median(smoothTimes), Best(smoothTimes));
    std::printf("memcpy of the %.1f MB destination:       median %.3f ms, best %.3f ms\n",
                double(bytes) / 1e6, copy, bestCopy);
    std::printf("ratio blit / copy:                         median %.2f, best %.2f\n", blit / copy,
                bestBlit / bestCopy);
    return 0;
}
