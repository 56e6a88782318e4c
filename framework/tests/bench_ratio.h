// Benchmark helper: times an effect's frame beside a memcpy of the same bytes between the same
// buffers (so from cache), and reports both and their ratio as counters of one row.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace somnara::bench {

// Best of several timed batches of memcpy(destination, source, bytes), in microseconds.
inline double CopyMicros(void* destination, const void* source, size_t bytes) {
    using Clock = std::chrono::steady_clock;
    double best = 1e30;
    for (int batch = 0; batch < 7; ++batch) {
        const auto start = Clock::now();
        constexpr int kCopies = 20;
        for (int k = 0; k < kCopies; ++k) {
            std::memcpy(destination, source, bytes);
            benchmark::ClobberMemory();
        }
        const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
        best = std::min(best, spent.count() / kCopies);
    }
    return best;
}

// Runs frame() per iteration; adds copy_us, frame_us, fps and x_copy (frame time / copy time).
template <typename Frame>
void RunAgainstCopy(benchmark::State& state, void* destination, const void* source, size_t bytes,
                    Frame&& frame) {
    const double copy = CopyMicros(destination, source, bytes);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
    const double perFrame = spent.count() / static_cast<double>(state.iterations());
    state.counters["copy_us"] = copy;
    state.counters["frame_us"] = perFrame;
    state.counters["fps"] = 1e6 / perFrame;
    state.counters["x_copy"] = perFrame / copy;
}

} // namespace somnara::bench
