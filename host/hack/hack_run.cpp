// A screen-saver program's run: options, module, in-memory profile, working folder, desktop, and
// the saving itself.
#include "hack_run.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "frame_rate_options.h"
#include "hack_options.h"
#include "host_session.h"
#include "module_directory.h"
#include "module_loader.h"
#include "own_window.h"
#include "process_setup.h"
#include "saving_session.h"
#include "settings_options.h"
#include "somnara/display.h"
#include "somnara/kernel.h"
#include "somnara/profile.h"
#include "somnara/video.h"
#include "stop_signals.h"

namespace somnara::host {

namespace {

std::string ProgramName(const std::string& programPath) {
    return std::filesystem::path(programPath).filename().string();
}

std::string Usage(const std::string& program, const std::vector<OptionTable>& tables) {
    return "usage: " + program +
           " [-root | -window-id ID | -window | -layer [-output NAME]] [options]\n" +
           "Shows a Somnara screen-saver module, in a window a screen-saver daemon gives it, in "
           "one of its own, or on the background layer of a Wayland compositor's outputs.\n" +
           DescribeOptions(tables);
}

std::string Absolute(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

// The settings live in memory, as a copy of the profile the program reads (none with
// -no-profile, so the module makes its defaults): nothing the module stores (its defaults, when
// it finds no record) reaches a file. Returns the profile to select.
std::string KeepSettingsInMemory(const std::string& program, const HackOptions& options) {
    const std::string profile =
        Absolute(options.profilePath.empty() ? platform::UserProfilePath() : options.profilePath);
    std::string problem;
    if (!platform::KeepProfileInMemory(profile, options.noProfile ? "" : profile, problem))
        std::fprintf(stderr, "%s: the profile %s %s; using the default settings\n", program.c_str(),
                     Quoted(profile).c_str(), problem.c_str());
    return profile;
}

// The window a daemon names in $XSCREENSAVER_WINDOW (hex or decimal), else 0: the root window.
unsigned long WindowFromEnvironment() {
    const char* named = std::getenv("XSCREENSAVER_WINDOW");
    if (named == nullptr || named[0] == '\0') return 0;
    const std::optional<unsigned long> id = ParseWindowId(named);
    if (!id)
        throw HostError(2, "XSCREENSAVER_WINDOW " + Quoted(named) +
                               ": expected an X window id in hex (0x...) or decimal");
    return *id;
}

// A lost desktop ends the run with status 1 within a second. A locker takes its window or surface
// away as it ends us (xsecurelock destroys the window, swaylock-plugin ends its connection), and
// its stop signal may come just after: so the program first waits a moment for a stop signal, and
// when one comes it dies of it without a word. Otherwise the line, the run's stop as after a
// signal, and an exit at the deadline whatever the cleanup's state.
constexpr std::chrono::milliseconds kStopSignalGrace{300};
constexpr std::chrono::milliseconds kLostDeadline{400};
char lostProgram[64] = "somnara-hack";
std::atomic<bool> desktopLost{false};

void DesktopLost(const char* why) {
    desktopLost.store(true);
    std::thread([line = std::string(lostProgram) + ": " + why + "\n"] {
        if (AwaitStopSignal(kStopSignalGrace)) return; // the signal's watcher ends the process
        std::fputs(line.c_str(), stderr);
        RequestStop();
        std::this_thread::sleep_for(kLostDeadline);
        std::_Exit(1);
    }).detach();
}

// The desktop the module draws on, chosen before the window system starts: the window given, the
// program's own window, or the off-screen desktop when the environment asks for it (tests).
std::unique_ptr<OwnWindow> ChooseDesktop(const std::string& program, const HackOptions& options) {
    std::snprintf(lostProgram, sizeof lostProgram, "%s", program.c_str());
    platform::DisplayOptions display;
    display.maxFps = options.maxFps.value_or(0);
    std::unique_ptr<OwnWindow> own;
    if (options.target == DrawTarget::WindowId) {
        display.foreignWindow = true;
        display.foreignWindowId = options.windowId;
    } else if (options.target == DrawTarget::Root) {
        display.foreignWindow = true;
        display.foreignWindowId = WindowFromEnvironment();
    } else if (options.target == DrawTarget::Layer) {
        display.layerSurfaces = true;
        display.outputName = options.outputName;
    } else if (!platform::EnvironmentAsksHeadless()) {
        own = std::make_unique<OwnWindow>(program);
        display.foreignWindow = true;
        display.foreignWindowId = own->id();
    }
    platform::SetDesktopLostHandler(DesktopLost);
    platform::ConfigureDisplay(display);
    if (const std::string problem = platform::DisplayProblem(); !problem.empty())
        throw HostError(platform::DisplayProblemInRequest() ? 2 : 1, problem);
    return own;
}

// The module's settings table and its facts for the daemons, read before the options are
// parsed since they add options; none when the module file is not there (an error later).
std::optional<SaverFacts> ReadModuleFacts(const std::string& module) {
    if (module.empty()) return std::nullopt;
    const std::filesystem::path file =
        std::filesystem::path(DefaultModulesDirectory()) / (module + ".so");
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    return ReadSaverFacts(file.string(), "somnara-" + module);
}

int PrintSaverFile(const HackOptions& options, const SettingsOptionTable& settings,
                   const std::optional<SaverFacts>& facts) {
    if (!facts)
        throw HostError(2, "unknown module '" + options.module + "': there is no " +
                               options.module + ".so in " + DefaultModulesDirectory());
    const std::string text = settings.printXml ? ConfigurationXml(*facts)
                             : settings.printMan
                                 ? settings.ManPageSection(facts->program, facts->label)
                                 : DesktopEntry(*facts, InstalledProgramPath(options.module));
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int Save(const std::string& program, const HackOptions& options, const std::string& profile,
         const SettingsOptionTable& settings, const std::optional<SaverFacts>& facts) {
    HostOptions hostOptions;
    hostOptions.modulesDir = DefaultModulesDirectory();
    hostOptions.profilePath = profile;
    const std::unique_ptr<OwnWindow> own = ChooseDesktop(program, options);
    if (options.seed) platform::SetSeed(static_cast<time_t>(*options.seed));
    ApplyFrameRateOptions(options);
    // Run unprivileged, as daemons run their savers, the render thread stays at idle time: the
    // normal case, and nothing to show over the screen.
    platform::ReportDeniedPriorities(false);
    const HostSession& session = StartSession();
    OwnerWindow owner(session.anchorBlock);
    Module module(options.module, hostOptions, session.anchorBlock, owner.handle());
    if (own) {
        own->SetTitle(module.Title());
        own->WatchForEnd(RequestStop);
    }
    if (facts)
        ApplySettingOverrides(module, *facts->table, settings.overrides(), profile,
                              session.anchorBlock);

    platform::SetFaultAfter(static_cast<ULONG>(options.faultAfter));
    RunLimits limits;
    // The daemon ends the program, or the user through the program's own window; input in the
    // windows of this process (the off-screen desktop's) ends nothing.
    limits.stopOnInput = false;
    const RunResult result = RunSaving(module, owner, 0, limits);
    // Before the own window goes, so that the desktop does not take its end for a loss.
    platform::ShutdownDisplay();
    if (desktopLost.load()) return 1; // said so already
    if (result.end == RunEnd::Crash || result.end == RunEnd::NoOutput) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), DescribeEnd(result));
        return 1;
    }
    return 0;
}

} // namespace

int RunHack(const std::string& programPath, const std::vector<std::string>& arguments) {
    const std::string program = ProgramName(programPath);
    HackOptions options;
    options.module = ModuleFromProgramName(programPath);
    HackOptionTable own(options);
    const std::optional<SaverFacts> facts =
        ReadModuleFacts(ModuleBeforeParsing(options.module, arguments));
    SettingsOptionTable settings(facts ? facts->table : nullptr);
    // The module's settings table, where there is one, goes after the program's own.
    const std::vector<OptionTable> tables{own.table(), settings.table()};
    std::vector<OptionTable> parsed = tables;
    parsed.push_back(own.testSpecs());
    ParseOptions(arguments, parsed);
    own.Finish();
    if (options.help) {
        std::fputs(Usage(program, tables).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        const std::string name = options.module.empty() ? program : "somnara-" + options.module;
        std::printf("%s %s\n", name.c_str(), SOMNARA_VERSION);
        return 0;
    }
    if (options.module.empty())
        throw UsageError("no module: run it as somnara-<module> or give -module NAME");
    if (settings.printXml || settings.printDesktop || settings.printMan)
        return PrintSaverFile(options, settings, facts);
    // Before the working folder changes, so that a relative -profile names what the user meant.
    const std::string profile = KeepSettingsInMemory(program, options);
    if (const std::string problem = EnterStateFolder(); !problem.empty())
        std::fprintf(stderr, "%s: the state folder %s; crash reports go to the working folder\n",
                     program.c_str(), problem.c_str());
    return Save(program, options, profile, settings, facts);
}

} // namespace somnara::host
