// `somnara run MODULE`: saves on the desktop until a key, a mouse button or a mouse move (or the
// given seconds), optionally with the frame rate in a corner and a smooth upscale, optionally
// takes a screenshot just before the stop, and prints frames and fps.
#include <cstdio>
#include <string>

#include "command_registry.h"
#include "desktop_setup.h"
#include "host_session.h"
#include "module_loader.h"
#include "saving_session.h"
#include "seconds_option.h"
#include "somnara/video.h"

namespace somnara::host {

namespace {

// Runs one module with the settings the parser has stored in a single static struct. The desktop
// is configured first, then the session, the owner window and the module are made, and the
// process-wide platform hooks are set before RunSaving takes control. RunSaving reaches back
// through the limits, for the frame count and for the screenshot. Afterwards the recorder is
// detached and the figures are printed, and only then do a crash, a lack of output or a failed
// screenshot become an error.
struct RunArguments {
    std::string module;
    double seconds = 0; // 0: until the user's input
    int priority = 0;
    std::string screenshot;
    bool showRate = false; // --fps: the frame rate in a corner
    bool smooth = false;   // --smooth: interpolated instead of whole-pixel blocks
    ULONG faultAfter = 0;
    int depth = kDefaultDepth;
    bool unpaced = false;
} arguments;

void RunModule(const HostOptions& options) {
    // Checked before anything starts, so an unusable path does not show up only at the end of a
    // long run.
    if (!arguments.screenshot.empty()) CheckScreenshotPath(arguments.screenshot);
    ConfigureDesktop(options, arguments.depth, arguments.unpaced);
    RequireDisplay("run");
    const HostSession& session = StartSession();
    // Declared before the module, which receives its handle: destruction runs in reverse, so the
    // window outlives the module.
    OwnerWindow owner(session.anchorBlock);
    Module module(arguments.module, options, session.anchorBlock, owner.handle());

    std::atomic<uint64_t> frames{0}; // relaxed: a plain count read after the stop
    // The recorder only counts here and ignores the frame's content. It refers to a local
    // variable, so it must be detached before this function returns normally.
    platform::SetFrameRecorder([&frames](const platform::RecordedFrame&) {
        frames.fetch_add(1, std::memory_order_relaxed);
    });
    platform::SetFaultAfter(arguments.faultAfter);
    platform::SetFrameRateOverlay(arguments.showRate);
    platform::SetSmoothUpscale(arguments.smooth);

    RunLimits limits;
    // Zero leaves the duration at its default. Otherwise 2.5 becomes 2500 ms, with fractions of a
    // millisecond cut off; the largest accepted value, 1000000, gives 10^9, which fits easily.
    if (arguments.seconds > 0)
        limits.duration =
            std::chrono::milliseconds(static_cast<long long>(arguments.seconds * 1000));
    limits.frames = [&frames] { return frames.load(std::memory_order_relaxed); };
    std::string screenshotError;
    bool screenshotFailed = false;
    if (!arguments.screenshot.empty())
        limits.beforeStop = [&] {
            // The failure is stored, not thrown from inside the run, so that the hooks are still
            // reset and the figures printed.
            screenshotFailed = !SaveScreenshot(arguments.screenshot, &screenshotError);
        };
    const RunResult result = RunSaving(module, owner, arguments.priority, limits);
    // An empty function replaces the lambda while the counter it refers to still exists.
    platform::SetFrameRecorder({});
    platform::SetFaultAfter(0);
    platform::SetFrameRateOverlay(false);

    std::printf("%s: %llu frames in %.2f s, %.1f fps; stopped in %.1f ms\n", module.name().c_str(),
                static_cast<unsigned long long>(result.frames), result.seconds,
                result.FramesPerSecond(), result.stopSeconds * 1000);
    // Flushed before a possible throw, so the figures are out before the error is reported.
    std::fflush(stdout);
    // These two ends take precedence: after a crash a failed screenshot is not mentioned. Other
    // ends count as success.
    if (result.end == RunEnd::Crash || result.end == RunEnd::NoOutput)
        throw HostError(1, "run: " + module.name() + ": " + DescribeEnd(result));
    if (screenshotFailed) throw HostError(1, "run: " + screenshotError);
}

// The options are bound to the fields of the static struct, which therefore outlives the parsing;
// an option not given leaves the field's initial value.
void AddRun(CLI::App& app, HostOptions& options) {
    auto* command = app.add_subcommand(
        "run", "saves until a key or mouse button (or S seconds); prints frames and fps");
    command->add_option("MODULE", arguments.module, "module name or module file")->required();
    // The check turns away negative and non-finite values, so RunModule needs to tell only zero
    // from a real limit.
    command->add_option("--seconds", arguments.seconds, "stop after S seconds")
        ->type_name("S")
        ->check(SecondsRange());
    command
        ->add_option("--priority", arguments.priority,
                     "the integer passed with the start request (default 0)")
        ->type_name("N");
    command
        ->add_option("--screenshot", arguments.screenshot,
                     "write the desktop as shown just before the stop")
        ->type_name("FILE.png");
    command->add_flag("--fps", arguments.showRate, "show frames per second in a corner");
    command->add_flag("--smooth", arguments.smooth,
                      "smooth the picture when it is enlarged (default: exact pixel blocks)");
    command->add_flag("--unpaced", arguments.unpaced,
                      "off screen: draw frames as fast as they come, not at 60 fps");
    AddFaultAndDepthOptions(*command, arguments.faultAfter, arguments.depth);
    command->callback([&options] { RunModule(options); });
}

const CommandRegistration registration(AddRun);

} // namespace

} // namespace somnara::host
