// `somnara demo`: every module but the stub in turn. On a display each one saves for a few
// seconds, and keys move back and forth (the mouse ends nothing); without one each is recorded
// as a short animated GIF in ./demo/. Each module's line and frame rate are printed.
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "commands.h"
#include "desktop_setup.h"
#include "host_session.h"
#include "module_rotation.h"
#include "printable.h"
#include "recording_session.h"
#include "rotation_backdrop.h"
#include "somnara/display.h"
#include "stop_signals.h"

namespace somnara::host {

namespace {

namespace fs = std::filesystem;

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

// Right past the last module ends the demo; Left at the first shows the first again, as a slide
// show stays on its first slide.
void ShowOnScreen(std::vector<std::unique_ptr<Module>>& modules, const OwnerWindow& owner,
                  double seconds) {
    for (size_t shown = 0; shown < modules.size();) {
        const Turn turn{shown + 1, modules.size(), seconds};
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

void RecordOffScreen(Module& module, const OwnerWindow& owner, const fs::path& folder, ULONG frames,
                     const Turn& turn) {
    AnnounceTurn(module, turn);
    const fs::path target = folder / module.name();
    std::error_code error;
    fs::create_directories(target, error);
    RecordingRequest request;
    request.folder = target.string();
    request.format = platform::RecordingFormat::Gif;
    request.frames = frames;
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

} // namespace

std::string DemoKeysHelp() {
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

void RunDemo(const HostOptions& options, const DemoOptions& demo) {
    // Off screen the demo records, and the writer is the clock.
    ConfigureDesktop(options, kDefaultDepth, true);
    const HostSession& session = StartSession();
    OwnerWindow owner(session.anchorBlock);
    const bool onScreen = !platform::DisplayIsOffscreen();
    const fs::path folder(demo.out);
    std::vector<std::unique_ptr<Module>> modules =
        ModulesByTitle(options, session.anchorBlock, owner);
    if (onScreen) {
        const RotationBackdrop backdrop(session.anchorBlock);
        ShowOnScreen(modules, owner, demo.seconds);
        return;
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error))
        throw HostError(2, "demo: --out " + Printable(folder.string()) +
                               ": the folder cannot be made");
    std::printf("no display: recording %lld frames of each module into %s/\n", demo.frames,
                Printable(folder.string()).c_str());
    for (size_t i = 0; i < modules.size() && !StopSignalReceived(); ++i)
        RecordOffScreen(*modules[i], owner, folder, static_cast<ULONG>(demo.frames),
                        Turn{i + 1, modules.size(), 0});
}

} // namespace somnara::host
