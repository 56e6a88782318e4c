// DiveBlitImage of a 960x540 image to a 1920x1080 32-bit window, exact (pixel doubling) and with
// the smooth upscale, beside a memcpy of the 8.3 MB destination, in one run. Each frame goes to
// memory that is not in the cache, as a window surface is: the destinations rotate through more
// memory than the caches hold. Prints the time per frame of both and their ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "os2/dive.h"
#include "somnara/video.h"

namespace {

constexpr ULONG kImageWidth = 960, kImageHeight = 540;
constexpr LONG kWindowWidth = 1920, kWindowHeight = 1080;
constexpr int kDestinations = 12; // 12 x 8.3 MB, well past the last-level cache
constexpr int kFrames = 300;

using Clock = std::chrono::steady_clock;

// Fresh, already-touched surfaces, one per frame in turn.
class RotatingSurfaces : public somnara::platform::BlitTarget {
  public:
    RotatingSurfaces() : surfaces_(kDestinations) {
        for (auto& s : surfaces_)
            s.assign(size_t(kWindowWidth) * kWindowHeight, 1);
    }
    somnara::platform::BlitSurface Lock(LONG, LONG, ULONG, ULONG) override {
        next_ = (next_ + 1) % kDestinations;
        return {surfaces_[next_].data(), kWindowWidth, kWindowWidth, kWindowHeight};
    }
    void Present(const somnara::platform::BlitSurface&) override {}
    uint32_t* Next() { return Lock(0, 0, 0, 0).pixels; }

  private:
    std::vector<std::vector<uint32_t>> surfaces_;
    int next_ = 0;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Best(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

} // namespace

int main() {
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

    RotatingSurfaces surfaces;
    somnara::platform::SetBlitTarget(&surfaces);
    std::vector<uint32_t> copySource(size_t(kWindowWidth) * kWindowHeight, 2);
    const size_t bytes = copySource.size() * sizeof(uint32_t);

    // The two are timed in runs of their own: interleaved, each would pay for the other's
    // write-backs.
    auto timeBlits = [&] {
        std::vector<double> times;
        for (int frame = 0; frame < kFrames; ++frame) {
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
        uint32_t* destination = surfaces.Next();
        const auto start = Clock::now();
        std::memcpy(destination, copySource.data(), bytes);
        copyTimes.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    somnara::platform::SetBlitTarget(nullptr);
    DiveFreeImageBuffer(dive, buffer);
    DiveClose(dive);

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
