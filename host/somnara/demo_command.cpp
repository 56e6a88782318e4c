// `somnara demo`: every module in turn. On a display each one saves for a few seconds (a key, a
// mouse button or a mouse move ends the demo); without one each is recorded as a short animated
// GIF in ./demo/. Each module's frame rate is printed.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "command_registry.h"
#include "desktop_setup.h"
#include "host_session.h"
#include "recording_session.h"
#include "somnara/display.h"

namespace somnara::host {

namespace {

namespace fs = std::filesystem;

struct DemoArguments {
    double seconds = 6;    // on screen, per module
    long long frames = 90; // off screen, per module
    std::string out = "demo";
} arguments;

std::vector<std::string> ModuleFiles(const std::string& folder) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error)
        throw HostError(2, folder + ": cannot read the module folder (" + error.message() + ")");
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : entries)
        if (entry.path().extension() == ".so" && entry.is_regular_file(error))
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    if (files.empty()) throw HostError(2, folder + ": there are no modules in the module folder");
    return files;
}

void PrintRate(const Module& module, const RunResult& result, const char* what) {
    std::printf("%-10s %6.1f fps  (%llu frames in %.2f s%s)\n", module.name().c_str(),
                result.FramesPerSecond(), static_cast<unsigned long long>(result.frames),
                result.seconds, what);
    std::fflush(stdout);
}

// Returns false when the user asked the demo to end.
bool ShowOnScreen(Module& module, const OwnerWindow& owner) {
    std::atomic<uint64_t> frames{0}; // relaxed: a count read after the stop
    platform::SetFrameRecorder([&frames](const platform::RecordedFrame&) {
        frames.fetch_add(1, std::memory_order_relaxed);
    });
    RunLimits limits;
    limits.duration = std::chrono::milliseconds(static_cast<long long>(arguments.seconds * 1000));
    limits.frames = [&frames] { return frames.load(std::memory_order_relaxed); };
    const RunResult result = RunSaving(module, owner, 0, limits);
    platform::SetFrameRecorder({});
    PrintRate(module, result, "");
    if (result.end == RunEnd::Crash || result.end == RunEnd::NoOutput)
        std::fprintf(stderr, "somnara: demo: %s: %s\n", module.name().c_str(),
                     DescribeEnd(result.end));
    return result.end != RunEnd::UserInput;
}

void RecordOffScreen(Module& module, const OwnerWindow& owner, const fs::path& folder) {
    const fs::path target = folder / module.name();
    std::error_code error;
    fs::create_directories(target, error);
    RecordingRequest request;
    request.folder = target.string();
    request.format = platform::RecordingFormat::Gif;
    request.frames = static_cast<ULONG>(arguments.frames);
    request.stallTimeout = std::chrono::seconds(3);
    const RecordingOutcome outcome = RecordFrames(module, owner, request);
    if (!outcome.written) throw HostError(1, "demo: " + outcome.error);
    if (outcome.run.frames == 0) {
        // The stub shows nothing; an empty animation would only puzzle.
        fs::remove_all(target, error);
        std::printf("%-10s shows no frames, nothing recorded\n", module.name().c_str());
        std::fflush(stdout);
        return;
    }
    // One file per module: demo/NAME.gif.
    const fs::path gif = folder / (module.name() + ".gif");
    fs::rename(target / "frames.gif", gif, error);
    fs::remove_all(target, error);
    PrintRate(module, outcome.run, (", " + gif.string()).c_str());
    if (outcome.run.end == RunEnd::Crash)
        std::fprintf(stderr, "somnara: demo: %s: %s\n", module.name().c_str(),
                     DescribeEnd(outcome.run.end));
}

void RunDemo(const HostOptions& options) {
    if (arguments.seconds <= 0) throw HostError(2, "demo: --seconds must be more than 0");
    if (arguments.frames < 1 || arguments.frames > 100000)
        throw HostError(2, "demo: --frames " + std::to_string(arguments.frames) +
                               ": expected 1 to 100000");
    const std::vector<std::string> files = ModuleFiles(options.modulesDir);
    // Off screen the demo records, and the writer is the clock.
    ConfigureDesktop(options, kDefaultDepth, true);
    const HostSession& session = StartSession();
    OwnerWindow owner(session.anchorBlock);
    const bool onScreen = !platform::DisplayIsOffscreen();
    const fs::path folder(arguments.out);
    if (!onScreen) {
        std::error_code error;
        fs::create_directories(folder, error);
        if (!fs::is_directory(folder, error))
            throw HostError(2, "demo: --out " + folder.string() + ": the folder cannot be made");
        std::printf("no display: recording %lld frames of each module into %s/\n", arguments.frames,
                    folder.string().c_str());
    }
    // In the order `list` shows them: by title, so the stub comes last.
    std::vector<std::unique_ptr<Module>> modules;
    for (const std::string& file : files)
        modules.push_back(
            std::make_unique<Module>(file, options, session.anchorBlock, owner.handle()));
    std::stable_sort(modules.begin(), modules.end(),
                     [](const auto& a, const auto& b) { return a->Title() < b->Title(); });
    for (const auto& module : modules) {
        if (onScreen) {
            if (!ShowOnScreen(*module, owner)) break;
        } else {
            RecordOffScreen(*module, owner, folder);
        }
    }
}

void AddDemo(CLI::App& app, HostOptions& options) {
    auto* command = app.add_subcommand(
        "demo", "every module in turn: on screen when there is a display, else as recordings in "
                "./demo/");
    command->add_option("--seconds", arguments.seconds, "on screen: seconds per module (default 6)")
        ->type_name("S");
    command
        ->add_option("--frames", arguments.frames,
                     "off screen: frames recorded per module (default 90)")
        ->type_name("N");
    command->add_option("--out", arguments.out, "off screen: the folder (default demo)")
        ->type_name("DIR");
    command->callback([&options] { RunDemo(options); });
}

const CommandRegistration registration(AddDemo);

} // namespace

} // namespace somnara::host
