// A screen-saver program's run: options, module, in-memory profile, working folder, desktop, and
// the saving itself.
#include "hack_run.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "frame_rate_options.h"
#include "hack_options.h"
#include "host_session.h"
#include "module_directory.h"
#include "module_loader.h"
#include "process_setup.h"
#include "saving_session.h"
#include "settings_options.h"
#include "somnara/display.h"
#include "somnara/profile.h"
#include "somnara/video.h"

namespace somnara::host {

namespace {

std::string ProgramName(const std::string& programPath) {
    return std::filesystem::path(programPath).filename().string();
}

std::string Usage(const std::string& program, const std::vector<OptionTable>& tables) {
    return "usage: " + program + " [-root | -window-id ID | -window] [options]\n" +
           "Shows a Somnara screen-saver module, in a window a screen-saver daemon gives it or in "
           "one of its own.\n" +
           DescribeOptions(tables);
}

std::string Absolute(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

// The settings live in memory, as a copy of the profile the program reads: nothing the module
// stores (its defaults, when it finds no record) reaches a file. Returns the profile to select.
std::string KeepSettingsInMemory(const std::string& program, const HackOptions& options) {
    const std::string profile =
        Absolute(options.profilePath.empty() ? platform::UserProfilePath() : options.profilePath);
    std::string problem;
    if (!platform::KeepProfileInMemory(profile, profile, problem))
        std::fprintf(stderr, "%s: the profile %s; using the default settings\n", program.c_str(),
                     problem.c_str());
    return profile;
}

bool OffscreenAsked() {
    const char* headless = std::getenv("SOMNARA_HEADLESS");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const std::string videoDriver = driver ? driver : "";
    return (headless && std::string(headless) == "1") || videoDriver == "offscreen" ||
           videoDriver == "dummy";
}

// The desktop the module draws on, chosen before the window system starts.
void ChooseDesktop(const HackOptions& options) {
    if (options.target != DrawTarget::OwnWindow)
        throw HostError(1, "drawing into a window given by -root or -window-id is not built yet");
    const bool offscreenAsked = OffscreenAsked();
    if (!offscreenAsked && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        throw HostError(2, "there is no display (DISPLAY is not set)");
    platform::ConfigureDisplay(platform::DisplayOptions{});
    if (!offscreenAsked && platform::DisplayIsOffscreen())
        throw HostError(1, "the display cannot be opened");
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
    const std::string text = settings.printXml
                                 ? ConfigurationXml(*facts)
                                 : DesktopEntry(*facts, InstalledProgramPath(options.module));
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int Save(const std::string& program, const HackOptions& options, const std::string& profile,
         const SettingsOptionTable& settings, const std::optional<SaverFacts>& facts) {
    HostOptions hostOptions;
    hostOptions.modulesDir = DefaultModulesDirectory();
    hostOptions.profilePath = profile;
    ChooseDesktop(options);
    if (options.seed) platform::SetSeed(static_cast<time_t>(*options.seed));
    ApplyFrameRateOptions(options);
    const HostSession& session = StartSession();
    OwnerWindow owner(session.anchorBlock);
    Module module(options.module, hostOptions, session.anchorBlock, owner.handle());
    if (facts)
        ApplySettingOverrides(module, *facts->table, settings.overrides(), profile,
                              session.anchorBlock);

    RunLimits limits;
    // In a window it was given the daemon ends the program; in its own window the user does.
    limits.stopOnInput = options.target == DrawTarget::OwnWindow;
    const RunResult result = RunSaving(module, owner, 0, limits);
    if (result.end == RunEnd::Crash || result.end == RunEnd::NoOutput) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), DescribeEnd(result.end));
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
    const std::vector<OptionTable> tables{own.specs(), settings.specs()};
    ParseOptions(arguments, tables);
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
    if (settings.printXml || settings.printDesktop) return PrintSaverFile(options, settings, facts);
    // Before the working folder changes, so that a relative -profile names what the user meant.
    const std::string profile = KeepSettingsInMemory(program, options);
    if (const std::string problem = EnterStateFolder(); !problem.empty())
        std::fprintf(stderr, "%s: the state folder %s; crash reports go to the working folder\n",
                     program.c_str(), problem.c_str());
    return Save(program, options, profile, settings, facts);
}

} // namespace somnara::host
