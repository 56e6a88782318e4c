// The smoothing pass and frame copy, fast and straightforward, beside a plain memcpy.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "../src/smoothing_paths.h"
#include "bench_ratio.h"
#include "framework/raster.h"

namespace {

using namespace somnara::framework;

// A fade-like image: bright strokes on black, blurred for a while so that trails have formed.
std::vector<BYTE> TrailImage(LONG w, LONG h) {
    std::vector<BYTE> pixels(size_t(w * h), 0), shown(pixels.size());
    std::mt19937 gen(1);
    for (int frame = 0; frame < 30; ++frame) {
        for (int k = 0; k < 25; ++k) {
            DrawLine(Image{pixels.data(), w, h}, 20 + LONG(gen() % (w - 40)),
                     20 + LONG(gen() % (h - 40)), 20 + LONG(gen() % (w - 40)),
                     20 + LONG(gen() % (h - 40)), 255);
        }
        SmoothAndCopy(shown.data(), Image{pixels.data(), w, h});
    }
    return pixels;
}

template <SmoothingPath kPath> void Smoothing(benchmark::State& state) {
    SetSmoothingPath(kPath);
    const LONG w = LONG(state.range(0)), h = LONG(state.range(1));
    std::vector<BYTE> pixels = TrailImage(w, h), shown(pixels.size());
    const std::vector<BYTE> start = pixels;
    int frame = 0;
    somnara::bench::RunAgainstCopy(state, shown.data(), pixels.data(), pixels.size(), [&] {
        // Every 64 frames back to the trails, so the image does not fade to black.
        if (++frame % 64 == 0) pixels = start;
        SmoothAndCopy(shown.data(), Image{pixels.data(), w, h});
    });
    SetSmoothingPath(SmoothingPath::Fastest);
}

BENCHMARK(Smoothing<SmoothingPath::Fastest>)
    ->Name("SmoothAndCopy")
    ->Args({960, 540})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Smoothing<SmoothingPath::Sse2>)
    ->Name("SmoothAndCopySse2")
    ->Args({960, 540})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Smoothing<SmoothingPath::Straight>)
    ->Name("SmoothAndCopyStraightforward")
    ->Args({960, 540})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
