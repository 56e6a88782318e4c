// `somnara run MODULE`: saves on the desktop until a key, a mouse button or a mouse move (or the
// given seconds), optionally with the frame rate in a corner and a smooth upscale, optionally
// takes a screenshot just before the stop, and prints frames and fps.
#include <chrono>
#include <cstdio>
#include <string>

#include "commands.h"
#include "desktop_setup.h"
#include "host_session.h"
#include "module_loader.h"
#include "saving_session.h"
#include "somnara/video.h"
#include "stop_signals.h"

namespace somnara::host {

namespace {

// The frames line run prints at its end; how the stop went is its last words.
std::string FramesLine(const std::string& module, uint64_t frames, double seconds,
                       const std::string& stop) {
    char line[256];
    std::snprintf(line, sizeof line, "%s: %llu frames in %.2f s, %.1f fps; %s\n", module.c_str(),
                  static_cast<unsigned long long>(frames), seconds,
                  seconds > 0 ? double(frames) / seconds : 0.0, stop.c_str());
    return line;
}

} // namespace

void RunModule(const HostOptions& options, const RunOptions& arguments) {
    if (!arguments.screenshot.empty()) CheckScreenshotPath(arguments.screenshot);
    ConfigureDesktop(options, arguments.aids.depth, arguments.unpaced);
    RequireDisplay("run");
    const HostSession& session = StartSession();
    OwnerWindow owner(session.anchorBlock);
    Module module(arguments.module, options, session.anchorBlock, owner.handle());

    std::atomic<uint64_t> frames{0}; // relaxed: a plain count read after the stop
    platform::SetFrameRecorder([&frames](const platform::RecordedFrame&) {
        frames.fetch_add(1, std::memory_order_relaxed);
    });
    platform::SetFaultAfter(arguments.aids.faultAfter);
    platform::SetFrameRateOverlay(arguments.showRate);
    platform::SetSmoothUpscale(arguments.smooth);

    RunLimits limits;
    if (arguments.seconds > 0)
        limits.duration =
            std::chrono::milliseconds(static_cast<long long>(arguments.seconds * 1000));
    limits.frames = [&frames] { return frames.load(std::memory_order_relaxed); };
    std::string screenshotError;
    bool screenshotFailed = false;
    if (!arguments.screenshot.empty())
        limits.beforeStop = [&] {
            screenshotFailed = !SaveScreenshot(arguments.screenshot, &screenshotError);
        };
    const auto started = std::chrono::steady_clock::now();
    ClosingLine closing([&] {
        const std::chrono::duration<double> ran = std::chrono::steady_clock::now() - started;
        return FramesLine(module.name(), frames.load(std::memory_order_relaxed), ran.count(),
                          "not stopped in time");
    });
    const RunResult result = RunSaving(module, owner, arguments.priority, limits);
    platform::SetFrameRecorder({});
    platform::SetFaultAfter(0);
    platform::SetFrameRateOverlay(false);

    char stopped[64];
    std::snprintf(stopped, sizeof stopped, "stopped in %.1f ms", result.stopSeconds * 1000);
    closing.Print(FramesLine(module.name(), result.frames, result.seconds, stopped));
    if (result.end == RunEnd::Crash || result.end == RunEnd::NoOutput)
        throw HostError(1, "run: " + module.name() + ": " + DescribeEnd(result));
    if (screenshotFailed) throw HostError(1, "run: " + screenshotError);
}

} // namespace somnara::host
