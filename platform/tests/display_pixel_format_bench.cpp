// Our XRGB pixels written into a 16-bit and a 30-bit visual's format for a whole 1920x1080
// picture, beside a copy of the same bytes: what a frame costs on such a display.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "display/x11/pixel_format.h"

namespace {

using somnara::platform::display::PixelFormat;
using somnara::platform::display::PixelRect;

// Times one full-picture conversion per iteration against a plain memcpy. Both conversions go
// through Convert, which differs only in the format it is given, and all three benchmarks read the
// picture made by Picture. Source and target are built before the timed loop, so only the pixel
// work is measured.
constexpr LONG kWidth = 1920, kHeight = 1080;

std::vector<uint32_t> Picture() {
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    // The product wraps modulo 2^32 and the mask clears the top byte, so neighbouring pixels get
    // unlike colours: index 1 gives 0x3779B1.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
    return pixels;
}

void Convert(benchmark::State& state, const PixelFormat& format) {
    const std::vector<uint32_t> source = Picture();
    // Rows are packed without padding: 3840 bytes at 16 bits per pixel, 7680 at 32.
    const size_t pitch = size_t(kWidth) * format.BytesPerPixel();
    std::vector<uint8_t> target(pitch * kHeight);
    for (auto _ : state) {
        format.ConvertRect(source.data(), kWidth, target.data(), pitch, {0, 0, kWidth, kHeight});
        benchmark::DoNotOptimize(target.data());
    }
    // Counts bytes written, so at equal bytes per second the 16-bit format handles twice as many
    // pixels.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(target.size()));
}

void ConvertTo565(benchmark::State& state) {
    Convert(state, *PixelFormat::Of(0xF800, 0x7E0, 0x1F, 16));
}

void ConvertTo30Bits(benchmark::State& state) {
    Convert(state, *PixelFormat::Of(0x3FF00000, 0xFFC00, 0x3FF, 32));
}

void CopySameBytes(benchmark::State& state) {
    const std::vector<uint32_t> source = Picture();
    std::vector<uint32_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size() * 4);
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size() * 4));
}

} // namespace

BENCHMARK(ConvertTo565)->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertTo30Bits)->Unit(benchmark::kMillisecond);
BENCHMARK(CopySameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
