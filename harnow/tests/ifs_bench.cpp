// The attractor: nanoseconds per point at the largest point count, and a whole frame (advance,
// build the maps, clear the last frame's tiles, plot, name the drawn areas) beside a memcpy of
// the same bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../../framework/tests/bench_ratio.h"
#include "drawn_tiles.h"
#include "ifs_run.h"

namespace {

using namespace somnara::harnow;

// Carries one run of the effect without the render thread, so that its cost can be timed. The
// constructor makes the start's draws; each frame then moves the maps, wipes the tiles marked by
// the frame before, plots, and compares both sets of marks. One benchmark times the plotting
// alone, the other the whole frame against a copy of equal size.
struct Scene {
    std::vector<uint8_t> choices = std::vector<uint8_t>(kMaxPoints);
    IfsRun run{nullptr, {}, 0};
    IfsTransform maps[kMapCount] = {};
    std::vector<BYTE> image;
    // Keep this order: drawnBefore takes its size from drawn, and members are initialised in the
    // order of declaration.
    std::vector<uint8_t> drawn, drawnBefore;
    std::vector<somnara::platform::ImageArea> areas;
    LONG w, h;
    Scene(LONG width, LONG height)
        : image(size_t(width * height)), drawn(somnara::framework::AreaTileCount(width, height)),
          drawnBefore(drawn.size()), areas(somnara::framework::MostTileAreas(width, height)),
          w(width), h(height) {
        // A fixed seed gives each scene the same weights, choices and motion, so timings compare
        // like with like.
        srandom(1);
        // Must come before the draws, which fill the table through this pointer.
        run.choices = choices.data();
        DrawRunStart(run);
    }
    void Frame(LONG count) {
        AdvanceMotion(run.motion, run.similarCount);
        BuildTransforms(run.motion, maps);
        ClearDrawnTiles(image.data(), w, h, drawn.data());
        // The marks just used for clearing become the previous frame's; the other buffer is then
        // zeroed to take the new ones.
        drawn.swap(drawnBefore);
        std::fill(drawn.begin(), drawn.end(), 0);
        PlotAttractor(image.data(),
                      PlotParams{choices.data(), maps, count, w / 2, h / 2, w, h, drawn.data()});
        benchmark::DoNotOptimize(
            somnara::framework::TileAreas(drawnBefore.data(), drawn.data(), w, h, areas.data()));
    }
};

void PlotPerPoint(benchmark::State& state) {
    Scene scene(1920, 1080);
    // Builds the maps; left at zero they would send every point to the centre pixel.
    scene.Frame(kMaxPoints);
    // The marks' address is taken after Frame, whose swap exchanges the two buffers.
    const PlotParams params{scene.choices.data(), scene.maps, kMaxPoints, 960, 540, 1920, 1080,
                            scene.drawn.data()};
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        PlotAttractor(scene.image.data(), params);
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    // Nanoseconds over iterations over 100,000 points: 1 ms per iteration would show as 10.
    state.counters["ns_per_point"] = spent.count() / double(state.iterations()) / kMaxPoints;
}
BENCHMARK(PlotPerPoint)->Name("harnow_plot_100000_points")->Unit(benchmark::kMicrosecond);

void IfsFrame(benchmark::State& state) {
    Scene scene(LONG(state.range(0)), LONG(state.range(1)));
    std::vector<BYTE> other(scene.image.size());
    const LONG count = LONG(state.range(2));
    somnara::bench::RunAgainstCopy(state, other.data(), scene.image.data(), scene.image.size(),
                                   [&] { scene.Frame(count); });
}
BENCHMARK(IfsFrame)
    ->Name("harnow")
    ->Args({960, 540, 20000})
    ->Args({1920, 1080, 20000})
    ->Args({3840, 2160, 20000}) // a 4K screen's
    ->Args({960, 540, 100000})
    ->Args({1920, 1080, 100000})
    ->ArgNames({"w", "h", "points"})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
