// `somnara run MODULE`: saves on the desktop until a key, a mouse button or a mouse move (or the
// given seconds), optionally with the frame rate in a corner and a smooth upscale, optionally
// takes a screenshot just before the stop, and prints frames and fps.
#include <cstdio>
#include <string>

#include "commands.h"
#include "desktop_setup.h"
#include "host_session.h"
#include "module_loader.h"
#include "saving_session.h"
#include "somnara/video.h"

namespace somnara::host {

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
    const RunResult result = RunSaving(module, owner, arguments.priority, limits);
    platform::SetFrameRecorder({});
    platform::SetFaultAfter(0);
    platform::SetFrameRateOverlay(false);

    std::printf("%s: %llu frames in %.2f s, %.1f fps; stopped in %.1f ms\n", module.name().c_str(),
                static_cast<unsigned long long>(result.frames), result.seconds,
                result.FramesPerSecond(), result.stopSeconds * 1000);
    std::fflush(stdout);
    if (result.end == RunEnd::Crash || result.end == RunEnd::NoOutput)
        throw HostError(1, "run: " + module.name() + ": " + DescribeEnd(result));
    if (screenshotFailed) throw HostError(1, "run: " + screenshotError);
}

} // namespace somnara::host
