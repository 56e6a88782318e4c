// `somnara demo`: every module but the stub in turn. On a display each one saves for a few
// seconds, and keys move back and forth (the mouse ends nothing); without one each is recorded
// as a short animated GIF in ./demo/. Each module's line and frame rate are printed.
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "command_registry.h"
#include "desktop_setup.h"
#include "host_session.h"
#include "module_rotation.h"
#include "recording_session.h"
#include "seconds_option.h"
#include "somnara/display.h"
#include "stop_signals.h"

namespace somnara::host {

namespace {

namespace fs = std::filesystem;

struct DemoArguments {
    double seconds = 10;   // on screen, per module; 0: until a key moves on
    long long frames = 90; // off screen, per module
    std::string out = "demo";
} arguments;

// The demo's keys on screen. A letter matches in either case.
struct DemoKey {
    const char* name;
    USHORT virtualKey; // 0: the character decides
    char character;
    Step step;
};
constexpr DemoKey kDemoKeys[] = {
    {"Right", VK_RIGHT, 0, Step::Next}, {"Space", VK_SPACE, 0, Step::Next},
    {"n", 0, 'n', Step::Next},          {"Left", VK_LEFT, 0, Step::Previous},
    {"p", 0, 'p', Step::Previous},      {"Escape", VK_ESC, 0, Step::End},
    {"q", 0, 'q', Step::End},
};

std::optional<Step> DemoStepOf(const QMSG& message) {
    if (message.msg == WM_CLOSE) return Step::End; // the window manager's close button
    const std::optional<KeyPress> key = KeyPressOf(message);
    if (!key) return std::nullopt;
    for (const DemoKey& k : kDemoKeys)
        if (k.virtualKey ? key->virtualKey == k.virtualKey
                         : std::tolower(key->character) == k.character)
            return k.step;
    return std::nullopt;
}

// "Right, Space, n: next; ..." from the table, for --help.
std::string KeysHelp() {
    std::string help;
    for (Step step : {Step::Next, Step::Previous, Step::End}) {
        std::string names;
        for (const DemoKey& k : kDemoKeys)
            if (k.step == step) names += (names.empty() ? "" : ", ") + std::string(k.name);
        const char* what = step == Step::Next ? "next" : step == Step::Previous ? "back" : "end";
        help += (help.empty() ? "" : "; ") + names + ": " + what;
    }
    return help;
}

// Right past the last module ends the demo; Left at the first shows the first again, as a slide
// show stays on its first slide.
void ShowOnScreen(std::vector<std::unique_ptr<Module>>& modules, const OwnerWindow& owner) {
    for (size_t shown = 0; shown < modules.size();) {
        const Turn turn{shown + 1, modules.size(), arguments.seconds};
        const Step step = TakeTurn(*modules[shown], owner, turn, DemoStepOf);
        if (StopSignalReceived()) return;
        switch (step) {
        case Step::Next:
            ++shown;
            break;
        case Step::Previous:
            if (shown > 0) --shown;
            break;
        case Step::End:
            return;
        }
    }
}

void PrintRate(const Module& module, const RunResult& result, const std::string& file) {
    std::printf("%-10s %6.1f fps  (%llu frames in %.2f s, %s)\n", module.name().c_str(),
                result.FramesPerSecond(), static_cast<unsigned long long>(result.frames),
                result.seconds, file.c_str());
    std::fflush(stdout);
}

void RecordOffScreen(Module& module, const OwnerWindow& owner, const fs::path& folder,
                     const Turn& turn) {
    AnnounceTurn(module, turn);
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
        // A module that shows nothing; an empty animation would only puzzle.
        fs::remove_all(target, error);
        std::printf("%-10s shows no frames, nothing recorded\n", module.name().c_str());
        std::fflush(stdout);
        return;
    }
    // One file per module: demo/NAME.gif.
    const fs::path gif = folder / (module.name() + ".gif");
    fs::rename(target / "frames.gif", gif, error);
    fs::remove_all(target, error);
    PrintRate(module, outcome.run, gif.string());
    if (outcome.run.end == RunEnd::Crash)
        std::fprintf(stderr, "somnara: demo: %s: %s\n", module.name().c_str(),
                     DescribeEnd(outcome.run));
}

void RunDemo(const HostOptions& options) {
    if (arguments.seconds < 0)
        throw HostError(2, "demo: --each must not be negative (0: until a key moves on)");
    if (arguments.frames < 1 || arguments.frames > 100000)
        throw HostError(2, "demo: --frames " + std::to_string(arguments.frames) +
                               ": expected 1 to 100000");
    // Off screen the demo records, and the writer is the clock.
    ConfigureDesktop(options, kDefaultDepth, true);
    const HostSession& session = StartSession();
    OwnerWindow owner(session.anchorBlock);
    const bool onScreen = !platform::DisplayIsOffscreen();
    const fs::path folder(arguments.out);
    std::vector<std::unique_ptr<Module>> modules =
        ModulesByTitle(options, session.anchorBlock, owner);
    if (onScreen) {
        ShowOnScreen(modules, owner);
        return;
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error))
        throw HostError(2, "demo: --out " + folder.string() + ": the folder cannot be made");
    std::printf("no display: recording %lld frames of each module into %s/\n", arguments.frames,
                folder.string().c_str());
    for (size_t i = 0; i < modules.size() && !StopSignalReceived(); ++i)
        RecordOffScreen(*modules[i], owner, folder, Turn{i + 1, modules.size(), 0});
}

void AddDemo(CLI::App& app, HostOptions& options) {
    static const std::string description =
        "every module in turn: on screen when there is a display (" + KeysHelp() +
        "), else as recordings in ./demo/";
    auto* command = app.add_subcommand("demo", description);
    command
        ->add_option("--each,--seconds", arguments.seconds,
                     "on screen: seconds per module (default 10; 0: until a key)")
        ->type_name("S")
        ->check(SecondsRange());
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
