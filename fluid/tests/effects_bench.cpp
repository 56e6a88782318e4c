// Frame cost of the plasma, fluid, glowing-line and blobs kernels beside a plain copy of the same
// bytes between the same two buffers (both in cache), in one run with a summary table at the end.
//
//   build/bin/fluid_effects_bench [--benchmark_repetitions=5] [--benchmark_filter=fluid]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "blobs_kernel.h"
#include "fluid_kernel.h"
#include "line_kernel.h"
#include "plasma_kernel.h"

namespace {

using namespace somnara;

// Times image kernels as benchmarks and relates them to a memcpy of equally many bytes.
// Registration stores summary rows and benchmark bodies for later; main then runs the bodies,
// SummaryReporter files the measured times into the shared rows and copyNs, and main prints those
// last. The link between the two sides is the benchmark name, effect, slash, size, so registration
// and reporter must agree on it. Table building and start states stay outside the timed loops, and
// benchmarks of the same byte count draw into the same buffers.
struct Size {
    LONG width, height;
    std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
    size_t Bytes() const { return static_cast<size_t>(width) * height; }
};

// The two buffers of one image size: the kernel's output and the copy's destination.
struct Buffers {
    std::vector<BYTE> work, image;
    // Filling both vectors writes to their pages before any timing, so first-touch page faults do
    // not land in a measured loop.
    explicit Buffers(size_t bytes) : work(bytes, 1), image(bytes, 2) {}
};

Buffers& BuffersFor(size_t bytes) {
    static std::map<size_t, Buffers> buffers;
    // try_emplace builds the buffers only for a new byte count. Map nodes do not move, so
    // references handed out earlier survive later insertions. The contents carry over from one
    // benchmark to the next.
    return buffers.try_emplace(bytes, bytes).first->second;
}

struct Row {
    std::string effect, size;
    double frameNs = 0;
};
std::vector<Row> rows;
std::map<std::string, double> copyNs; // by size name

void Register(const std::string& effect, const Size& size,
              std::function<void(benchmark::State&, Buffers&)> body) {
    // Rows are printed in the order they are added here; frameNs stays 0 until the reporter meets
    // a run with this effect and size.
    rows.push_back({effect, size.Name()});
    const size_t bytes = size.Bytes();
    benchmark::RegisterBenchmark(
        (effect + "/" + size.Name()).c_str(),
        [body, bytes](benchmark::State& state) { body(state, BuffersFor(bytes)); });
}

void RegisterCopy(const Size& size) {
    const size_t bytes = size.Bytes();
    benchmark::RegisterBenchmark(("copy/" + size.Name()).c_str(), [bytes](benchmark::State& state) {
        Buffers& b = BuffersFor(bytes);
        for (auto _ : state) {
            std::memcpy(b.image.data(), b.work.data(), bytes);
            // A compiler barrier: it makes the copied bytes count as used, so the repeated copy is
            // not optimised away.
            benchmark::ClobberMemory();
        }
    });
}

void RegisterPlasma(const Size& size) {
    // Gives three benchmarks per size: both shapes in the fast form, then the signed shape alone
    // in the reference form.
    for (bool reference : {false, true}) {
        for (auto shape : {plasma::SineShape::Signed, plasma::SineShape::Absolute}) {
            if (reference && shape == plasma::SineShape::Absolute) continue; // the same loop
            std::string name = shape == plasma::SineShape::Signed ? "jorvel" : "kessith";
            if (reference) name += " (straightforward)";
            Register(name, size, [size, shape, reference](benchmark::State& state, Buffers& b) {
                const plasma::WaveTable table = plasma::BuildWaveTable(shape);
                // The library may call a body several times while it looks for an iteration count;
                // the phases restart here, so every call begins with the same frame.
                plasma::PlasmaPhases phases = plasma::kPlasmaStartPhases;
                auto render =
                    reference ? plasma::RenderPlasmaFrameReference : plasma::RenderPlasmaFrame;
                for (auto _ : state) {
                    render(table, phases, b.work.data(), size.width, size.height);
                    plasma::AdvancePlasmaPhases(phases);
                    benchmark::ClobberMemory();
                }
            });
        }
    }
}

void RegisterFluid(const Size& size) {
    // Static because the bodies read the tables after this function has returned. A second call
    // for another size rebuilds the same contents, still before any benchmark runs.
    static fluid::FluidTables tables;
    fluid::BuildFluidTables(tables, plasma::BuildWaveTable(plasma::SineShape::Signed));
    // The module's form (the widest there is), the narrow one, and the straightforward one.
    enum class Form { Module, Narrow, Reference };
    // Where the wide rows are not available, Module and Narrow run the same row code and should
    // come out about equal.
    for (Form form : {Form::Module, Form::Narrow, Form::Reference}) {
        Register(form == Form::Module   ? "fluid"
                 : form == Form::Narrow ? "fluid (narrow rows)"
                                        : "fluid (straightforward)",
                 size, [size, form](benchmark::State& state, Buffers& b) {
                     fluid::FluidState fluidState = fluid::kFluidStartState;
                     for (auto _ : state) {
                         if (form == Form::Reference) {
                             fluid::RenderFluidFrameReference(
                                 tables.wave, fluidState, b.work.data(), size.width, size.height);
                         } else if (form == Form::Narrow) {
                             fluid::RenderFluidFrame(fluid::FluidRowForm::Narrow, tables,
                                                     fluidState, b.work.data(), size.width,
                                                     size.height);
                         } else {
                             fluid::RenderFluidFrame(tables, fluidState, b.work.data(), size.width,
                                                     size.height);
                         }
                         // Inside the timed loop, so that successive frames differ as they do in
                         // the render thread; its small cost is part of the frame time.
                         fluid::AdvanceFluidState(fluidState);
                         benchmark::ClobberMemory();
                     }
                 });
    }
}

// A repeatable generator, so runs do not depend on a seed from outside. The result is bits 1 to 31
// of the state, hence never negative and the same for a 32-bit or 64-bit long; the first call
// gives 1777208127. The state is shared, so a benchmark's start depends on how many calls came
// before it.
long BenchRandom() {
    static unsigned long value = 12345;
    value = value * 1103515245 + 12345;
    return static_cast<long>((value >> 1) & 0x7FFFFFFF);
}

void RegisterLorimet() {
    const Size size{lorimet::kImageWidth, lorimet::kImageHeight};
    for (bool reference : {false, true}) {
        Register(reference ? "lorimet (straightforward)" : "lorimet", size,
                 [reference](benchmark::State& state, Buffers& b) {
                     lorimet::LineState line = lorimet::StartLine(BenchRandom);
                     auto blur = reference ? lorimet::BlurImageReference : lorimet::BlurImage;
                     for (auto _ : state) {
                         lorimet::BounceAndMove(line, 3, BenchRandom);
                         lorimet::DrawThickLine(b.work.data(), line);
                         // Works in place on the buffer just drawn into. The loop clears nothing
                         // between frames, so the next line is drawn over this result.
                         blur(b.work.data());
                         benchmark::ClobberMemory();
                     }
                 });
    }
}

void RegisterBlobs() {
    const Size size{blobs::kImageWidth, blobs::kImageHeight};
    for (bool reference : {false, true}) {
        Register(reference ? "blobs (straightforward)" : "blobs", size,
                 [reference](benchmark::State& state, Buffers& b) {
                     std::vector<BYTE> table(blobs::kTableBytes);
                     blobs::BuildBlobTable(table.data());
                     // The variable hides the namespace of the same name, yet blobs:: below still
                     // compiles, because a name before :: is looked up among namespaces and types
                     // only.
                     blobs::Blobs blobs = blobs::PlaceBlobs(BenchRandom);
                     auto render =
                         reference ? blobs::RenderBlobsFrameReference : blobs::RenderBlobsFrame;
                     for (auto _ : state) {
                         render(table.data(), blobs, b.work.data());
                         blobs::MoveBlobs(blobs, 5);
                         benchmark::ClobberMemory();
                     }
                 });
    }
}

// Prints every run as usual and keeps its time per iteration for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions the library also reports aggregates such as mean and standard
            // deviation; those are not timings of a run and must not compete for the fastest.
            if (run.run_type != Run::RT_Iteration) continue;
            const std::string name = run.benchmark_name();
            // Splits at the last slash: "fluid/960x540" gives "fluid" and "960x540". A further
            // slashed part at the end of the name would be taken for the size and match no row.
            const size_t slash = name.rfind('/');
            const std::string effect = name.substr(0, slash), size = name.substr(slash + 1);
            // The accumulated time is in seconds over all iterations: 0.5 s in 1000 iterations is
            // 500000 ns a frame.
            const double ns = run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
            // With --benchmark_repetitions the fastest repetition counts: the others met noise.
            auto keepFastest = [ns](double& kept) { kept = kept == 0 ? ns : std::min(kept, ns); };
            // A size seen for the first time enters the map as 0, which keepFastest takes as
            // "nothing measured yet".
            if (effect == "copy") keepFastest(copyNs[size]);
            for (Row& row : rows)
                if (row.effect == effect && row.size == size) keepFastest(row.frameNs);
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    const Size sizes[] = {{960, 540}, {1920, 1080}};
    for (const Size& size : sizes) {
        RegisterCopy(size);
        RegisterPlasma(size);
        RegisterFluid(size);
    }
    // The line and blobs images have sizes of their own, so they need their own copy time to be
    // divided by.
    RegisterCopy({lorimet::kImageWidth, lorimet::kImageHeight});
    RegisterLorimet();
    RegisterCopy({blobs::kImageWidth, blobs::kImageHeight});
    RegisterBlobs();

    // Takes the library's options out of argv; whatever is left over is reported as unrecognized
    // and ends the program before anything runs.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%-26s %-10s %14s %14s %8s\n", "effect", "size", "frame (us)", "memcpy (us)",
                "ratio");
    for (const Row& row : rows) {
        // A row needs both its own time and the copy time of its size. A filter that leaves out
        // either one leaves out the row, which also keeps the ratio from dividing by zero.
        if (row.frameNs == 0 || copyNs[row.size] == 0) continue;
        // A frame of 500000 ns beside a copy of 100000 ns prints as 500.00, 100.00 and 5.0x.
        std::printf("%-26s %-10s %14.2f %14.2f %7.1fx\n", row.effect.c_str(), row.size.c_str(),
                    row.frameNs / 1e3, copyNs[row.size] / 1e3, row.frameNs / copyNs[row.size]);
    }
    return 0;
}
