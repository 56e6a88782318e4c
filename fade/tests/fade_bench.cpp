// A whole colour-fade frame (draw, move, smooth where it is shown) of each drawing style beside a
// memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "../../framework/tests/bench_ratio.h"
#include "fade_frame.h"

namespace {

using namespace somnara::fade;

// Times one in-place fade frame against a copy of the same number of bytes, for the four pairs of
// style and motion at two image sizes. The scene is set up and run in before timing starts, and
// the timed lambda keeps advancing that same scene, so successive measurements see successive
// frames.
template <DrawingStyle kStyle, MotionRule kMotion> void FadeFrame(benchmark::State& state) {
    const LONG w = LONG(state.range(0)), h = LONG(state.range(1));
    // The default point counts: 3 for outlines, 25 for dots.
    const LONG count = kStyle == DrawingStyle::PolygonOutline ? 3 : 25;
    std::vector<FadePoint> points(static_cast<size_t>(count));
    std::vector<BYTE> work(size_t(w * h), 0), shown(work.size());
    FadeScene scene{
        kStyle,         kMotion, points.data(), count, somnara::framework::Image{work.data(), w, h},
        PointsFit(w, h)};
    // A fixed seed gives repeated runs the same start positions.
    srandom(1);
    InitialisePoints(points.data(), count, w, h);
    // A fresh image is all zero; these frames fill it with trails so that the timed ones work on a
    // typical picture.
    for (int frame = 0; frame < 100; ++frame)
        RenderFadeFrameInPlace(scene); // trails
    somnara::bench::RunAgainstCopy(state, shown.data(), work.data(), work.size(),
                                   [&] { RenderFadeFrameInPlace(scene); });
}

// The arguments are width and height, read back as range(0) and range(1).
#define FADE_BENCH(style, motion, name)                                                            \
    BENCHMARK(FadeFrame<DrawingStyle::style, MotionRule::motion>)                                  \
        ->Name(name)                                                                               \
        ->Args({960, 540})                                                                         \
        ->Args({1920, 1080})                                                                       \
        ->Unit(benchmark::kMicrosecond)

FADE_BENCH(PolygonOutline, Jitter, "ambrel");
FADE_BENCH(PolygonOutline, Bounce, "tarsel");
FADE_BENCH(PlusDots, Jitter, "dastrel");
FADE_BENCH(PlusDots, Bounce, "feltrix");

} // namespace

BENCHMARK_MAIN();
